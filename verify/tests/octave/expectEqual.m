function expectEqual(actual, expected, what, tolerance)
  % expectEqual(actual, expected, what[, tolerance]): same class and size, and
  % the same values (NaN matching NaN), exactly or within a tolerance relative
  % to the magnitude of the expected values.
  if (! strcmp(class(actual), class(expected)) || ! isequal(size(actual), size(expected)))
    error("velmoraTest:mismatch", "%s: got %s %s, expected %s %s", what, class(actual),
          mat2str(size(actual)), class(expected), mat2str(size(expected)));
  end
  if (nargin < 4)
    same = isequaln(actual, expected);
  else
    scale = max([1; abs(expected(:))]);
    same = all(abs(actual(:) - expected(:)) <= tolerance * scale | (isnan(actual(:)) & isnan(expected(:))));
  end
  if (! same)
    bad = find(! (actual(:) == expected(:) | (isnan(actual(:)) & isnan(expected(:)))), 1);
    error("velmoraTest:mismatch", "%s: element %d is %.17g, expected %.17g", what, bad,
          actual(bad), expected(bad));
  end
end
