function found = outOfMemoryRows(plugins, families)
  % found = outOfMemoryRows([plugins[, families]]): the calls outOfMemoryTest
  % runs out of memory, one row {plug-in, setup, headroom, call, identifier,
  % message} each, of every family of the registered plug-ins (plugins:
  % registeredPlugins() by default) in the registry's order. families: a
  % struct with one field per family, its rows; by default every
  % <family>OutOfMemory.m of this folder (<family>OutOfMemory() returns the
  % rows). A family lists rows for whichever of its members it has them for,
  % and at least one: the allocation sweep of the C++ suites covers every
  % member, these the binding's own arrays and Octave's. A registered family
  % with no rows, a row of a plug-in not registered in its family, and rows of
  % a family not registered are errors naming them.
  if (nargin < 1)
    plugins = registeredPlugins();
  end
  if (nargin < 2)
    families = struct();
    here = fileparts(mfilename("fullpath"));
    for file = regexprep({dir(fullfile(here, "*OutOfMemory.m")).name}, 'OutOfMemory\.m$', '')
      families.(file{1}) = feval([file{1} "OutOfMemory"]);
    end
  end
  [~, first] = unique({plugins.family}, "first");
  registered = {plugins(sort(first)).family};
  for family = fieldnames(families)'
    if (! any(strcmp(family{1}, registered)))
      error("velmoraTest:registry", "%sOutOfMemory.m has rows, but no plug-in of family %s is registered", ...
            family{1}, family{1});
    end
  end
  found = cell(0, 6);
  for f = 1:numel(registered)
    family = registered{f};
    if (! isfield(families, family) || isempty(families.(family)))
      error("velmoraTest:registry", "family %s is registered, but has no out-of-memory rows (%sOutOfMemory.m)", ...
            family, family);
    end
    own = families.(family);
    members = {plugins(strcmp({plugins.family}, family)).name};
    for r = 1:rows(own)
      if (! any(strcmp(own{r, 1}, members)))
        error("velmoraTest:registry", "%sOutOfMemory.m has a row of %s, which is not a registered plug-in of family %s", ...
              family, own{r, 1}, family);
      end
    end
    found = [found; own];
  end
end
