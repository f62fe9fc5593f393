function runOctaveTest(pluginDir, varargin)
  % runOctaveTest(pluginDir, script...): runs test scripts of this directory,
  % one after another, with the Octave plug-ins of pluginDir on the path. A
  % failure is an error, which makes Octave exit with a non-zero status.
  addpath(pluginDir);
  addpath(fileparts(mfilename("fullpath")));
  assignin("base", "pluginDir", pluginDir);
  % The state of rand and randn each script starts from: as the GoogleTest
  % sweeps (verify/reference/sweep.h), VELMORA_SEED shifts it.
  shift = 0;
  if (! isempty(getenv("VELMORA_SEED")))
    shift = str2double(getenv("VELMORA_SEED"));
  end
  seed = 20261221 + shift;
  for i = 1:numel(varargin)
    rand("state", seed);
    randn("state", seed);
    try
      evalin("base", varargin{i});
    catch err
      fprintf(stderr, "%s failed from rand and randn state %d (VELMORA_SEED=%d)\n", ...
              varargin{i}, seed, shift);
      rethrow(err);
    end
    evalin("base", "clear -x pluginDir");
  end
  % Unload the MEX files before Octave exits.
  clear mex;
end
