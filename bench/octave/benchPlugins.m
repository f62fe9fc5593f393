function plugins = benchPlugins()
  % plugins = benchPlugins(): the plug-ins the Octave benchmarks measure, as
  % pluginEntries gives them: the build's plug-in list (build/velmora-plugins.txt,
  % or $VELMORA_PLUGIN_LIST) read against the tables verify/tests/octave/*Table.m.
  % Puts the plug-ins (build/octave, or $VELMORA_OCTAVE_PLUGINS) and the tables
  % on the path.
  here = fileparts(mfilename("fullpath"));
  pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
  if (isempty(pluginDir))
    pluginDir = fullfile(here, "..", "..", "build", "octave");
  end
  addpath(pluginDir);
  pluginList = getenv("VELMORA_PLUGIN_LIST");
  if (isempty(pluginList))
    pluginList = fullfile(pluginDir, "..", "velmora-plugins.txt");
  end
  addpath(fullfile(here, "..", "..", "verify", "tests", "octave"));
  plugins = pluginEntries(registeredPlugins(pluginList));
end
