% The Octave binding's BLAS routines narrow every integer to the 32 bits of
% Octave's BLAS with a check: a value that does not fit ends the call with
% "velmora:InternalError" before the routine runs (a truncated 2^32 + 1 would
% run it as 1). blasNarrowingProbe (a test-only MEX file) calls them on 1x1
% operands: C = 5 beforehand, A = 2, B = x = y = 3.
routines = {
  % name, integer arguments, result with every integer 1
  "dsymm", 5, 6     % C = A * B
  "dgemm", 6, 6     % C = A * B
  "dger",  5, 23    % C = C + A * x * y'
  "daxpy", 3, 11    % y = y + a * x (into C)
};
tooWide = [2^31, 2^32 + 1, -2^31 - 1, 2^40];
for r = 1:rows(routines)
  [name, count, expected] = routines{r, :};
  expectEqual(blasNarrowingProbe(r, 1, 1), expected, [name " with every integer 1"]);
  for argument = 1:count
    for value = tooWide
      message = sprintf("blasNarrowingProbe: %s: argument %d does not fit the 32-bit integers of Octave's BLAS (block dimensions above 2147483647 are not supported in Octave)", name, value);
      expectError(@() blasNarrowingProbe(r, argument, value), "velmora:InternalError", message, ...
                  sprintf("%s, integer %d = %d", name, argument, value));
    end
  end
end
