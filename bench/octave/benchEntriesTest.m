% benchEntriesTest.m: every entry of the Octave benchmarks (bench/octave/
% <family>Bench.m, read by benchPlugins) runs as the benchmarks run it, once
% and small: its smallest and its sized call-cost code, Octave's own work
% beside it, and its two sides, which must agree. And the entries read
% against the registry: a registered plug-in with no entry is reported and
% left out, an entry that does not match the registry is an error naming it.
%
%   VELMORA_OCTAVE_PLUGINS=build/octave VELMORA_PLUGIN_LIST=build/registry/velmoraPluginList.m \
%     octave-cli --no-gui --norc --no-history --no-window-system -q bench/octave/benchEntriesTest.m
1;
addpath(fileparts(mfilename("fullpath")));
plugins = benchPlugins();
entries = pluginEntries(registeredPlugins(getenv("VELMORA_PLUGIN_LIST")));
if (isempty(plugins))
  error("velmoraBench:entries", "no registered plug-in has an Octave benchmark entry");
end

%% Every entry's code, once.
u1 = uint32(1);
for k = 1:numel(plugins)
  e = plugins(k);
  eval(e.callCost.setup);
  eval(["results = {" e.callCost.call "};"]);
  sized = e.callCost.at(16);
  eval(sized{1});
  eval(["results = {" e.callCost.call "};"]);
  eval(["results = {" sized{2} "};"]);
  sides = e.sideBySide(40);
  p = cell(1, e.outputs);  q = cell(1, e.outputs);
  [p{:}] = sides{1}();  [q{:}] = sides{2}();
  for i = 1:e.outputs
    expectEqual(p{i}, q{i}, sprintf("%s: output %d of the plug-in against its alternative", e.name, i), 1e-9);
  end
end

%% Entries read against the registry.
tables = struct();
for family = unique({plugins.family})
  tables.(family{1}) = feval([family{1} "Bench"]);
end
% A registered plug-in with no entry: a line naming it, and the others
% measured. Taken away from the first measured one, on top of any registered
% plug-in that has none of its own.
first = plugins(1);
withoutFirst = tables;
withoutFirst.(first.family) = tables.(first.family)(! strcmp({tables.(first.family).name}, first.name));
if (isempty(withoutFirst.(first.family)))
  withoutFirst = rmfield(withoutFirst, first.family);
end
printed = evalc("measured = benchPlugins(entries, withoutFirst);");
kept = setdiff({plugins.name}, first.name);
unmeasured = entries(! ismember({entries.name}, kept));
lines = arrayfun(@(e) sprintf("%s: not measured in Octave (no entry in bench/octave/%sBench.m)", ...
                              e.name, e.family), unmeasured, "UniformOutput", false);
expectEqual(strtrim(printed), strjoin(lines, "\n"), "plug-ins with no entry");
expectEqual({measured.name}, {plugins(! strcmp({plugins.name}, first.name)).name}, "the plug-ins measured without it");
% Entries that do not match the registry.
entry = tables.(first.family)(1);
stranger = setfield(entry, "name", "scatterSquare");
mismatches = {
  % what, tables, message
  "entry not registered", setfield(tables, first.family, [tables.(first.family), stranger]), ...
      sprintf("%sBench.m has an entry for scatterSquare, which is not a registered plug-in of family %s", ...
              first.family, first.family)
  "entry named twice", setfield(tables, first.family, [tables.(first.family), entry]), ...
      sprintf("%sBench.m has more than one entry for %s", first.family, entry.name)
  "family not registered", setfield(tables, "meshes", stranger), ...
      "meshesBench.m has entries for scatterSquare, but no plug-in of family meshes is registered"
};
for m = 1:rows(mismatches)
  [what, given, message] = mismatches{m, :};
  expectError(@() benchPlugins(entries, given), "velmoraBench:registry", message, what);
end
printf("%d Octave benchmark entries run\n", numel(plugins));
