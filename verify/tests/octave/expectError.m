function expectError(call, identifier, message, what, outputs)
  % expectError(call, identifier, message, what[, outputs]): call() asked for
  % `outputs` results (default 1) must fail with exactly this identifier (''
  % for none) and this message (Octave puts "name: " first).
  if (nargin < 5)
    outputs = 1;
  end
  try
    if (outputs == 0)
      call();
    else
      results = cell(1, outputs);
      [results{:}] = call();
    end
  catch err
    if (! strcmp(err.identifier, identifier) || ! strcmp(err.message, message))
      error("velmoraTest:wrongError", "%s: expected [%s] \"%s\", got [%s] \"%s\"", what,
            identifier, message, err.identifier, err.message);
    end
    return;
  end
  error("velmoraTest:noError", "%s: expected the error \"%s\", but the call succeeded", what,
        message);
end
