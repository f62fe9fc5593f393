% The registry as the Octave scripts take it (registeredPlugins) and what is
% read against it: every registered plug-in built into pluginDir and every
% MEX file there registered; the facts the build writes (pluginEntries), one per registered
% name, each usable as the cross-cutting tests use it; the families'
% out-of-memory rows (outOfMemoryRows); facts or rows that do not match the
% registry an error naming the plug-in or the family. (The Octave benchmarks'
% entries are checked by bench/octave/benchEntriesTest.m.)
% pluginDir: the Octave plug-in directory (set by runOctaveTest).

%% The build's registry against the MEX files of pluginDir.
plugins = registeredPlugins();
for k = 1:numel(plugins)
  file = fullfile(pluginDir, plugins(k).folder, [plugins(k).name ".mex"]);
  if (! isfile(file))
    error("velmoraTest:registry", "%s is registered, but %s is not there", plugins(k).name, file);
  end
end
defaultNames = unique({plugins(strcmp({plugins.folder}, ".")).name});
built = regexprep(sort({dir(fullfile(pluginDir, "*.mex")).name}), '\.mex$', '');
expectEqual(strjoin(built, " "), strjoin(defaultNames, " "), ["the MEX files of " pluginDir " against the registry"]);

%% Every registered name's facts, in the registry's order, as the tests use
%% them: its valid inputs accepted with its outputs, a refusal per input.
entries = pluginEntries();
[~, first] = unique({plugins.name}, "first");
expectEqual(strjoin({entries.name}, " "), strjoin({plugins(sort(first)).name}, " "), "entries in the registry's order");
for k = 1:numel(entries)
  e = entries(k);
  results = cell(1, e.outputs);
  [results{:}] = feval(e.name, e.valid{:});
  expectEqual(numel(e.refusals), numel(e.valid), [e.name ": refusals, one per input"]);
end

%% Facts or rows that do not match the registry: an error naming the plug-in
%% or the family.
extra = @(list, name, family) [list, struct("name", name, "folder", ".", "family", family, "api", false)];
without = @(list, names) list(! ismember({list.name}, names));
facts = pluginFacts();
stale = ": pluginFacts.m was written for another plug-in list (rebuild)";
mismatches = {
  % what, call, message
  "facts of a plug-in not registered", @() pluginEntries(without(plugins, {"scatterIncrement"})), ...
      ["pluginFacts.m holds facts of scatterIncrement, which is not a registered plug-in" stale]
  "plug-in with no facts", @() pluginEntries(extra(plugins, "scatterSquare", "scatter")), ...
      ["plug-in scatterSquare (family scatter) is registered, but pluginFacts.m holds no facts of it" stale]
  "facts of another family", @() pluginEntries(plugins, setfield(facts, {1}, "family", "meshes")), ...
      sprintf("plug-in %s is registered in family %s, but pluginFacts.m puts it in meshes%s", facts(1).name, ...
              facts(1).family, stale)
  "facts in another order", @() pluginEntries(plugins, facts(end:-1:1)), ...
      ["pluginFacts.m names the plug-ins in another order than the registry" stale]
  "family with no out-of-memory rows", @() outOfMemoryRows(extra(plugins, "meshRefine", "meshes")), ...
      "family meshes is registered, but has no out-of-memory rows (meshesOutOfMemory.m)"
  "rows of no registered family", @() outOfMemoryRows(without(plugins, {"pagePremultiply", "pageCongruence"})), ...
      "pagesOutOfMemory.m has rows, but no plug-in of family pages is registered"
  "row of a plug-in not registered", @() outOfMemoryRows(without(plugins, {"scatterDecrement"})), ...
      "scatterOutOfMemory.m has a row of scatterDecrement, which is not a registered plug-in of family scatter"
};
for m = 1:rows(mismatches)
  [what, call, message] = mismatches{m, :};
  expectError(call, "velmoraTest:registry", message, what);
end

%% Rows given: a new member of a family needs no row of its own; the rows in
%% the registry's order of the families.
alpha = struct("name", "alpha", "folder", ".", "family", "fam1", "api", false);
beta = struct("name", "beta", "folder", ".", "family", "fam2", "api", false);
registry = [beta, alpha, setfield(alpha, "name", "gamma")];
read = outOfMemoryRows(registry, struct("fam1", {{"alpha", "a = 1;", 1, "alpha(a)", "", "m1"}}, ...
                                        "fam2", {{"beta", "b = 1;", 2, "beta(b)", "", "m2"}}));
expectEqual(read(:, 1)', {"beta", "alpha"}, "the rows of the families given");
