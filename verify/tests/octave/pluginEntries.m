function entries = pluginEntries(plugins, facts)
  % entries = pluginEntries([plugins[, facts]]): what the cross-cutting Octave
  % tests know of every registered plug-in (plugins: registeredPlugins() by
  % default), one struct element per name in the order the registry first
  % names them. They come from facts (by default pluginFacts(), which the build
  % writes beside caseTable.m from the plug-in list, the references and the
  % case tables; it describes the fields): no plug-in needs an entry of its
  % own here. Facts that do not match the registry (a registered plug-in with
  % none, facts of a plug-in not registered or of another family, facts in
  % another order) are an error naming the plug-in: they were written for
  % another plug-in list.
  if (nargin < 1)
    plugins = registeredPlugins();
  end
  if (nargin < 2)
    facts = pluginFacts();
  end
  [names, first] = unique({plugins.name}, "first");
  [~, order] = sort(first);
  names = names(order);
  families = {plugins(first(order)).family};
  stale = "pluginFacts.m was written for another plug-in list (rebuild)";
  for k = 1:numel(names)
    held = find(strcmp({facts.name}, names{k}));
    if (isempty(held))
      error("velmoraTest:registry", "plug-in %s (family %s) is registered, but pluginFacts.m holds no facts of it: %s", ...
            names{k}, families{k}, stale);
    end
    if (! strcmp(facts(held(1)).family, families{k}))
      error("velmoraTest:registry", "plug-in %s is registered in family %s, but pluginFacts.m puts it in %s: %s", ...
            names{k}, families{k}, facts(held(1)).family, stale);
    end
  end
  for f = 1:numel(facts)
    if (! any(strcmp(facts(f).name, names)))
      error("velmoraTest:registry", "pluginFacts.m holds facts of %s, which is not a registered plug-in: %s", ...
            facts(f).name, stale);
    end
  end
  if (! isequal({facts.name}, names))
    error("velmoraTest:registry", "pluginFacts.m names the plug-ins in another order than the registry: %s", stale);
  end
  entries = facts;
end
