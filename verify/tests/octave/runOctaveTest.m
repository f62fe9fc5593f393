function runOctaveTest(pluginDir, varargin)
  % runOctaveTest(pluginDir, script...): runs test scripts of this directory,
  % one after another, with the Octave plug-ins of pluginDir on the path. A
  % failure is an error, which makes Octave exit with a non-zero status.
  addpath(pluginDir);
  addpath(fileparts(mfilename("fullpath")));
  assignin("base", "pluginDir", pluginDir);
  for i = 1:numel(varargin)
    rand("state", 20261221);
    randn("state", 20261221);
    evalin("base", varargin{i});
    evalin("base", "clear -x pluginDir");
  end
  % Unload the MEX files before Octave exits.
  clear mex;
end
