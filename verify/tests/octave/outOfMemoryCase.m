function outOfMemoryCase(setup, headroom, call, identifier, message)
  % Run in a child Octave: makes the inputs (`setup`, code that sets
  % variables), limits the address space to what is mapped plus `headroom`
  % bytes, and runs `call`, which must fail with exactly this identifier and
  % message, leave every variable of the set-up as it was, and leave Octave
  % able to go on with the next call.
  eval(setup);
  names = setdiff(who(), {"setup", "headroom", "call", "identifier", "message"});
  before = cell(size(names));
  for i = 1:numel(names)
    before{i} = eval(names{i});
  end
  limitAddressSpace(headroom);
  failed = false;
  try
    eval([call ";"]);
  catch err
    failed = true;
    if (! strcmp(err.identifier, identifier) || ! strcmp(err.message, message))
      error("velmoraTest:wrongError", "%s: expected [%s] \"%s\", got [%s] \"%s\"", call, identifier, ...
            message, err.identifier, err.message);
    end
  end
  if (! failed)
    error("velmoraTest:noError", "%s: expected the error \"%s\", but the call succeeded", call, message);
  end
  for i = 1:numel(names)
    now = eval(names{i});
    % A range too long to expand is compared by its ends: comparing every
    % element would expand it, which the limit forbids.
    if (numel(now) > 2^30)
      same = now(1) == before{i}(1) && now(end) == before{i}(end);
    else
      same = isequal(now, before{i});
    end
    if (! strcmp(class(now), class(before{i})) || ! isequal(size(now), size(before{i})) || ! same)
      error("velmoraTest:changed", "%s: variable %s changed", call, names{i});
    end
  end
  expectEqual(scatterIncrement([1 2], uint32(2)), [1 3], [call ", then a small call"]);
  % (no BLAS: OpenBLAS retries for ever when its first buffer cannot be had)
  expectEqual(collocationResidual([0 1], [1 3], 0.5), -1, [call ", then a small call making an array"]);
end
