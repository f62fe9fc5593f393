%% A call asking for one output more than a plug-in gives fails with exactly
%% one error and changes no variable, in both forms: fresh variables as
%% outputs, and input 1's own variable as output 1 (which an in-place member
%% would otherwise update). The index lists and the collocation residual
%% never read the output count, so the host refuses the call; the page
%% products and the lookup refuse it themselves. A working call follows.
for entry = pluginEntries()
  f = str2func(entry.name);
  [identifier, message] = entry.tooManyOutputs{:};
  n = entry.outputs;
  inputs = entry.valid;
  expected = cell(1, n);
  [expected{:}] = f(inputs{:});
  for form = {"fresh variables", "input 1 as output 1"}
    what = sprintf("%s with %d outputs, %s", entry.name, n + 1, form{1});
    T = inputs{1};
    rest = {};
    outputs = repmat({"unchanged"}, 1, n + 1);
    errors = 0;
    try
      if (strcmp(form{1}, "fresh variables"))
        [outputs{:}] = f(T, inputs{2:end});
      else
        [T, rest{1:n}] = f(T, inputs{2:end});
      end
    catch err
      errors += 1;
      if (! strcmp(err.identifier, identifier) || ! strcmp(err.message, message))
        error("velmoraTest:wrongError", "%s: expected [%s] \"%s\", got [%s] \"%s\"", what, ...
              identifier, message, err.identifier, err.message);
      end
    end
    expectEqual(errors, 1, [what ": errors raised"]);
    expectEqual(T, inputs{1}, [what ": input 1's variable"]);
    expectEqual(rest, {}, [what ": the other outputs"]);
    expectEqual(outputs, repmat({"unchanged"}, 1, n + 1), [what ": the output variables"]);
    results = cell(1, n);
    [results{:}] = f(T, inputs{2:end});
    expectEqual(results, expected, [what ": a working call afterwards"]);
  end
end
