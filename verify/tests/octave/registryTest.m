% The registry as the Octave scripts read it (registeredPlugins) and the
% family tables built on it (pluginEntries): the plug-in list's lines read
% field by field; every registered plug-in built into pluginDir and every
% MEX file there registered; every table entry usable as the cross-cutting
% tests and the benchmarks use it; a plug-in missing from a table, or an
% entry missing from the registry, an error naming it.
% pluginDir: the Octave plug-in directory (set by runOctaveTest).

%% A plug-in list read line by line: only "plugin" lines, their fields.
list = [tempname() ".txt"];
unwind_protect
  fid = fopen(list, "w");
  fprintf(fid, "version 9.8.7\ninclude host\nplugin alpha . 0 - fam1 src/alpha.cpp\n");
  fprintf(fid, "plugin beta sub 1 A_DEF,B_DEF fam2 src/beta.cpp src/beta_kernel.cpp\n");
  fprintf(fid, "plugins gamma . 0 - fam3 src/gamma.cpp\n");
  fprintf(fid, "plugin beta . 0 A_DEF fam2 tree/beta.cpp\nexport-map cmake/plugin.map\n");
  fclose(fid);
  read = registeredPlugins(list);
  expectEqual(strjoin({read.name}, " "), "alpha beta beta", "names of the plug-in list");
  expectEqual(strjoin({read.folder}, " "), ". sub .", "folders of the plug-in list");
  expectEqual(strjoin({read.family}, " "), "fam1 fam2 fam2", "families of the plug-in list");
  expectEqual([read.api], [false true false], "interface versions of the plug-in list");

  malformed = {
    % what, line, message
    "too few fields", "plugin alpha . 0 - fam1", "line 1: not"
    "api not 0 or 1", "plugin alpha . 2 - fam1 fam1/alpha.cpp", "line 1: not"
    "no plug-in",     "version 1.0.0", "lists no plug-in"
  };
  for m = 1:rows(malformed)
    [what, line, message] = malformed{m, :};
    fid = fopen(list, "w");
    fprintf(fid, "%s\n", line);
    fclose(fid);
    try
      registeredPlugins(list);
      error("velmoraTest:noError", "plug-in list, %s: read without an error", what);
    catch err
      if (! strcmp(err.identifier, "velmoraTest:registry") || isempty(strfind(err.message, message)))
        error("velmoraTest:wrongError", "plug-in list, %s: [%s] %s", what, err.identifier, err.message);
      end
    end
  end
unwind_protect_cleanup
  delete(list);
end_unwind_protect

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

%% Every entry as the tests and benchmarks use it: its valid inputs accepted,
%% its smallest and sized call-cost code running, its two sides agreeing.
entries = pluginEntries();
[~, first] = unique({plugins.name}, "first");
expectEqual(strjoin({entries.name}, " "), strjoin({plugins(sort(first)).name}, " "), "entries in the registry's order");
u1 = uint32(1);
for k = 1:numel(entries)
  e = entries(k);
  results = cell(1, e.outputs);
  [results{:}] = feval(e.name, e.valid{:});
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

%% A plug-in and its table entry, each without the other: an error naming it.
extra = @(list, name, family) [list, struct("name", name, "folder", ".", "family", family, "api", false)];
without = @(list, names) list(! ismember({list.name}, names));
mismatches = {
  % what, registry, message
  "entry not registered", without(plugins, {"scatterIncrement"}), ...
      "scatterTable.m has an entry for scatterIncrement, which is not a registered plug-in of family scatter"
  "plug-in with no entry", extra(plugins, "scatterSquare", "scatter"), ...
      "plug-in scatterSquare (family scatter) is registered, but scatterTable.m has no entry for it"
  "family with no table", extra(plugins, "meshRefine", "meshes"), ...
      "plug-in meshRefine (family meshes) is registered, but there is no meshesTable.m"
  "table of no registered family", without(plugins, {"pagePremultiply", "pageCongruence"}), ...
      "pagesTable.m has entries for pagePremultiply, pageCongruence, but no plug-in of family pages is registered"
};
for m = 1:rows(mismatches)
  [what, registry, message] = mismatches{m, :};
  expectError(@() pluginEntries(registry), "velmoraTest:registry", message, what);
end

%% Tables given: an entry with its family added, and one named twice.
alpha = struct("name", "alpha", "folder", ".", "family", "fam1", "api", false);
read = pluginEntries([alpha, setfield(alpha, "folder", "sub")], struct("fam1", struct("name", "alpha", "calls", 3)));
expectEqual({numel(read), read.name, read.family, read.calls}, {1, "alpha", "fam1", 3}, "the entry of a given table");
expectError(@() pluginEntries(alpha, struct("fam1", struct("name", {"alpha", "alpha"}))), "velmoraTest:registry", ...
            "fam1Table.m has more than one entry for alpha", "entry named twice");
