function runHostileCases(first)
  % runHostileCases(first): runs hostileCases() from case `first` on, in this
  % (child) Octave. For each case it prints "begin <i>" before the call and
  % "end <i> ok" or "end <i> <what went wrong>" on a line of its own after it
  % (the plug-in may have printed a line without its end); a crash leaves a
  % begin without its end.
  cases = hostileCases();
  for i = first:numel(cases)
    c = cases(i);
    printf("begin %d\n", i);
    fflush(stdout);
    inputs = c.inputs;
    before = c.inputs;
    problem = "";
    try
      result = feval(c.plugin, inputs{:});
      if (c.refused)
        problem = "the call succeeded";
      end
    catch err
      if (! any(strcmp(err.identifier, c.identifiers)))
        problem = sprintf("identifier [%s], message \"%s\"", err.identifier, err.message);
      elseif (! strncmp(err.message, [c.plugin ": "], numel(c.plugin) + 2))
        problem = sprintf("not the plug-in's message: \"%s\"", err.message);
      elseif (! isempty(c.message) && ! strcmp(err.message, c.message))
        problem = sprintf("message \"%s\", expected \"%s\"", err.message, c.message);
      end
    end
    for k = 1:numel(inputs)
      if (! strcmp(class(inputs{k}), class(before{k})) || ! isequaln(inputs{k}, before{k}))
        problem = sprintf("%s; input %d changed", problem, k);
      end
    end
    if (isempty(problem))
      printf("\nend %d ok\n", i);
    else
      printf("\nend %d %s\n", i, problem);
    end
    fflush(stdout);
  end
end
