function problem = runTableCase(c)
  % problem = runTableCase(c): calls the plug-in of case c (an element of
  % caseTable()) as a script would, and says what differs from the case: the
  % outputs (bit for bit, or within the case's bounds), the refusal
  % (identifier, and the text after "<plug-in>: "), what it printed, and the
  % caller's inputs, which no call may change. Empty when nothing differs.
  f = str2func(c.plugin);
  in = c.inputs;
  before = in;
  outs = cell(1, c.nlhs);
  caught = [];
  if (c.nlhs == 0)
    printed = evalc("try, f(in{:}); catch caught, end");
  else
    printed = evalc("try, [outs{:}] = f(in{:}); catch caught, end");
  end
  problem = "";
  if (c.refused)
    message = [c.plugin ": " c.message];
    if (isempty(caught))
      problem = sprintf("succeeded; expected [%s] \"%s\"", c.identifier, message);
    elseif (! strcmp(caught.identifier, c.identifier) || ! strcmp(caught.message, message))
      problem = sprintf("raised [%s] \"%s\"; expected [%s] \"%s\"", caught.identifier,
                        caught.message, c.identifier, message);
    end
  elseif (! isempty(caught))
    problem = sprintf("raised [%s] \"%s\"", caught.identifier, caught.message);
  else
    for k = 1:min(c.nlhs, numel(c.outputs))
      difference = arrayDifference(outs{k}, c.outputs{k}, c.bounds{k});
      if (! isempty(difference))
        problem = sprintf("output %d: %s", k, difference);
        break;
      end
    end
  end
  if (isempty(problem) && ! strcmp(printed, c.printed))
    problem = sprintf("printed \"%s\", expected \"%s\"", printed, c.printed);
  end
  for k = 1:numel(in)
    if (isempty(problem) && ! isempty(arrayDifference(in{k}, before{k}, [])))
      problem = sprintf("input %d changed", k);
    end
  end
end

function difference = arrayDifference(actual, expected, bound)
  % Class, size, complexity and sparsity, then the values: bit for bit (0
  % and -0 differ, any NaN matches any NaN), or as `bound` says.
  difference = "";
  if (! strcmp(class(actual), class(expected)) || ! isequal(size(actual), size(expected)) ||
      iscomplex(actual) != iscomplex(expected) || issparse(actual) != issparse(expected))
    difference = sprintf("%s %s, expected %s %s", class(actual), mat2str(size(actual)),
                         class(expected), mat2str(size(expected)));
    return;
  end
  if (! (isnumeric(actual) || islogical(actual) || ischar(actual)))
    if (! isequal(actual, expected))
      difference = "differs";
    end
    return;
  end
  if (isequal(bound, Inf))
    return;  % the dimensions only
  end
  a = full(actual(:));
  e = full(expected(:));
  exact = true(size(e));
  if (! isempty(bound))
    exact = bound(:) == -1;
    near = ! exact & ! isnan(bound(:));
    bad = find(near & ! (abs(a - e) <= bound(:)), 1);
    if (! isempty(bad))
      difference = sprintf("element %d is %.17g, expected %.17g within %.3g", bad, a(bad),
                           e(bad), bound(bad));
      return;
    end
  end
  bad = find(exact & ! sameBits(a, e), 1);
  if (! isempty(bad))
    difference = sprintf("element %d is %.17g, expected %.17g", bad, double(a(bad)),
                         double(e(bad)));
  end
end

function same = sameBits(a, b)
  % Element by element: the same bits, any NaN matching any NaN.
  if (iscomplex(a))
    same = sameBits(real(a), real(b)) & sameBits(imag(a), imag(b));
  elseif (isfloat(a))
    width = {"uint32", "uint64"}{1 + isa(a, "double")};
    same = (isnan(a) & isnan(b)) | (typecast(a, width) == typecast(b, width));
  else
    same = a == b;
  end
end
