function entries = pluginEntries(plugins, tables)
  % entries = pluginEntries([plugins[, tables]]): the table entry of every
  % registered plug-in (plugins: registeredPlugins() by default), one struct
  % element per name in the order the registry first names them, each from
  % its family's table, field `family` added. tables: a struct with one field
  % per family, its table; by default every <family>Table.m of this folder
  % (<family>Table() returns the table). An entry:
  %   name         the plug-in
  %   outputs      the outputs the benchmarks ask for
  %   valid        small valid inputs (a cell), which the call accepts
  %   identifiers  the identifiers its failures may carry ("" for none)
  %   refusal      @(position) the message refusing, at the data test, an input
  %                that holds no element data (a cell, a struct, ...); [] when
  %                that message is not fixed here
  %   emptyUpdate  for a plug-in that updates a private copy of input 1:
  %                @(x) the call on a target x with no pair to apply; else []
  %   callCost     its smallest call for call_cost_bench: setup, call (code;
  %                u1 is uint32(1)), floorInputs (what trivialMex is given), and
  %                at(n) = {setup, work}: its call on n elements, with Octave's
  %                own work beside it (code)
  %   sideBySide   @(count) {plug-in call, its Octave-native alternative}, on
  %                `count` elements, for octave_bench
  %   tooManyOutputs  {identifier, message}: the one error of a call asking for
  %                one output more than `outputs`, raised by the plug-in
  %                itself where it reads the output count, else by the host
  %                (unassignedOutputs)
  %   benchRank    the place of its rows among its family's in octave_bench
  %   outOfMemory  rows {setup, headroom, call, identifier, message}: a call that
  %                runs out of memory at an array the plug-in or the binding
  %                makes for it, or at an input Octave cannot expand, with the
  %                error it must end with (outOfMemoryTest); at least one row
  % A registered plug-in with no entry, and an entry that is not registered in
  % its family, are errors naming the plug-in.
  if (nargin < 1)
    plugins = registeredPlugins();
  end
  if (nargin < 2)
    tables = struct();
    here = fileparts(mfilename("fullpath"));
    for file = regexprep({dir(fullfile(here, "*Table.m")).name}, 'Table\.m$', '')
      tables.(file{1}) = feval([file{1} "Table"]);
    end
  end
  [names, first] = unique({plugins.name}, "first");
  [~, order] = sort(first);
  names = names(order);
  families = {plugins(first(order)).family};

  for family = fieldnames(tables)'
    table = tables.(family{1});
    registered = names(strcmp(families, family{1}));
    if (isempty(registered))
      error("velmoraTest:registry", "%sTable.m has entries for %s, but no plug-in of family %s is registered", ...
            family{1}, strjoin({table.name}, ", "), family{1});
    end
    for t = 1:numel(table)
      if (! any(strcmp(table(t).name, registered)))
        error("velmoraTest:registry", "%sTable.m has an entry for %s, which is not a registered plug-in of family %s", ...
              family{1}, table(t).name, family{1});
      end
      if (sum(strcmp(table(t).name, {table.name})) > 1)
        error("velmoraTest:registry", "%sTable.m has more than one entry for %s", family{1}, table(t).name);
      end
    end
  end

  entries = [];
  for k = 1:numel(names)
    family = families{k};
    if (! isfield(tables, family))
      error("velmoraTest:registry", "plug-in %s (family %s) is registered, but there is no %sTable.m", ...
            names{k}, family, family);
    end
    table = tables.(family);
    entry = table(strcmp({table.name}, names{k}));
    if (isempty(entry))
      error("velmoraTest:registry", "plug-in %s (family %s) is registered, but %sTable.m has no entry for it", ...
            names{k}, family, family);
    end
    entry.family = family;
    entries = [entries, entry];
  end
end
