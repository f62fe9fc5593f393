function plugins = registeredPlugins(listFile)
  % plugins = registeredPlugins([listFile]): the plug-ins of a build's plug-in
  % list (build/velmora-plugins.txt; by default the file named by the
  % environment variable VELMORA_PLUGIN_LIST), one struct element per line
  % "plugin <name> <folder> <api> <definitions> <family> <source>...", in the
  % list's order. Fields: name; folder ("." for the default build, else the
  % sub-folder of a build of its own); family (the folder that registers it:
  % scatter, pages, ...); api (it reports its interface version).
  if (nargin < 1)
    listFile = getenv("VELMORA_PLUGIN_LIST");
    if (isempty(listFile))
      error("velmoraTest:registry", "VELMORA_PLUGIN_LIST names no plug-in list (build/velmora-plugins.txt)");
    end
  end
  if (! isfile(listFile))
    error("velmoraTest:registry", "no plug-in list %s (configure the build first)", listFile);
  end
  plugins = struct("name", {}, "folder", {}, "family", {}, "api", {});
  lines = strsplit(fileread(listFile), "\n");
  for k = 1:numel(lines)
    fields = strsplit(strtrim(lines{k}), " ");
    if (! strcmp(fields{1}, "plugin"))
      continue;
    end
    if (numel(fields) < 7 || ! any(strcmp(fields{4}, {"0", "1"})))
      error("velmoraTest:registry", "%s, line %d: not \"plugin <name> <folder> <0|1> <definitions> <family> <source>...\": %s", ...
            listFile, k, lines{k});
    end
    plugins(end + 1) = struct("name", fields{2}, "folder", fields{3}, "family", fields{6}, "api", strcmp(fields{4}, "1"));
  end
  if (isempty(plugins))
    error("velmoraTest:registry", "%s lists no plug-in", listFile);
  end
end
