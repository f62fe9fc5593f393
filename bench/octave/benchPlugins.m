function plugins = benchPlugins(entries, tables)
  % plugins = benchPlugins([entries[, tables]]): the plug-ins the Octave
  % benchmarks measure, one struct element per registered name with a
  % benchmark entry, in the registry's order. entries: what the build knows of
  % every registered plug-in (pluginEntries: the build's plug-in list,
  % build/registry/velmoraPluginList.m or $VELMORA_PLUGIN_LIST, read against the
  % pluginFacts.m the build writes). tables: a struct with one field per
  % family, its entries; by default every <family>Bench.m of this folder
  % (<family>Bench() returns them). An element: the plug-in's name, family
  % and outputs (from its facts) and its benchmark entry:
  %   callCost     its smallest call for call_cost_bench: setup, call (code;
  %                u1 is uint32(1)), floorInputs (what trivialMex is given), and
  %                at(n) = {setup, work}: its call on n elements, with Octave's
  %                own work beside it (code)
  %   sideBySide   @(count) {plug-in call, its Octave-native alternative}, on
  %                `count` elements, for octave_bench
  %   benchRank    the place of its rows among its family's in octave_bench
  % A registered plug-in with no entry is not measured in Octave: a line says
  % so and the benchmarks go on. An entry of a plug-in not registered in its
  % family, an entry named twice, and entries of a family not registered are
  % errors naming them. With no arguments, puts the plug-ins (build/octave, or
  % $VELMORA_OCTAVE_PLUGINS), the facts (the build's verify/cases/octave, or
  % $VELMORA_OCTAVE_CASES) and the scripts that read them on the path.
  here = fileparts(mfilename("fullpath"));
  if (nargin < 1)
    pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
    if (isempty(pluginDir))
      pluginDir = fullfile(here, "..", "..", "build", "octave");
    end
    pluginList = getenv("VELMORA_PLUGIN_LIST");
    if (isempty(pluginList))
      pluginList = fullfile(pluginDir, "..", "registry", "velmoraPluginList.m");
    end
    factsDir = getenv("VELMORA_OCTAVE_CASES");
    if (isempty(factsDir))
      factsDir = fullfile(pluginDir, "..", "verify", "cases", "octave");
    end
    addpath(pluginDir, factsDir, fullfile(here, "..", "..", "verify", "tests", "octave"));
    entries = pluginEntries(registeredPlugins(pluginList));
  end
  if (nargin < 2)
    tables = struct();
    for file = regexprep({dir(fullfile(here, "*Bench.m")).name}, 'Bench\.m$', '')
      tables.(file{1}) = feval([file{1} "Bench"]);
    end
  end

  for family = fieldnames(tables)'
    table = tables.(family{1});
    members = {entries(strcmp({entries.family}, family{1})).name};
    if (isempty(members))
      error("velmoraBench:registry", "%sBench.m has entries for %s, but no plug-in of family %s is registered", ...
            family{1}, strjoin({table.name}, ", "), family{1});
    end
    for t = 1:numel(table)
      if (! any(strcmp(table(t).name, members)))
        error("velmoraBench:registry", "%sBench.m has an entry for %s, which is not a registered plug-in of family %s", ...
              family{1}, table(t).name, family{1});
      end
      if (sum(strcmp(table(t).name, {table.name})) > 1)
        error("velmoraBench:registry", "%sBench.m has more than one entry for %s", family{1}, table(t).name);
      end
    end
  end

  plugins = [];
  for k = 1:numel(entries)
    family = entries(k).family;
    entry = [];
    if (isfield(tables, family))
      entry = tables.(family)(strcmp({tables.(family).name}, entries(k).name));
    end
    if (isempty(entry))
      printf("%s: not measured in Octave (no entry in bench/octave/%sBench.m)\n", entries(k).name, family);
      continue;
    end
    entry.family = family;
    entry.outputs = entries(k).outputs;
    plugins = [plugins, entry];
  end
  if (isempty(plugins))
    plugins = struct("name", {}, "callCost", {}, "sideBySide", {}, "benchRank", {}, "family", {}, "outputs", {});
  end
end
