function plugins = registeredPlugins(listFile)
  % plugins = registeredPlugins([listFile]): the plug-ins of a build's plug-in
  % list for Octave (build/registry/velmoraPluginList.m, written from the
  % registry; by default the file named by the environment variable
  % VELMORA_PLUGIN_LIST), one struct element per plug-in build, in the
  % registry's order. Fields: name; folder ("." for the default build, else
  % the sub-folder of a build of its own); family (the folder that registers
  % it: scatter, pages, ...); api (it reports its interface version).
  if (nargin < 1)
    listFile = getenv("VELMORA_PLUGIN_LIST");
    if (isempty(listFile))
      error("velmoraTest:registry", "VELMORA_PLUGIN_LIST names no plug-in list (build/registry/velmoraPluginList.m)");
    end
  end
  if (! isfile(listFile))
    error("velmoraTest:registry", "no plug-in list %s (configure the build first)", listFile);
  end
  run(listFile);
  plugins = rmfield(velmoraPlugins, {"definitions", "sources"});
end
