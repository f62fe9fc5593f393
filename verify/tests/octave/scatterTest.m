% The index-list plug-ins called from Octave code: the caller's variables
% after the in-place members, the diagnostic line, output counts, and random
% data against accumarray. Their results and refusals on set calls are the
% case table's (casesTest).
id = "velmora:SparsitySorting";
outOfBounds = "Internal Error. Assignment is out of bounds.";
u = @uint32;

%% The caller's variables never change: the variable itself, a copy of it, a
%% constant written in function code, and the variable after a call that fails
%% at pair 2 (its pair 1 went into the call's own copy).
a = [1 2 3];
b = a;
inPlace = {
  @scatterSum,                 @(x) scatterSum(x, u([1 3]), [10 20], u([1 2])),               [11 2 23], ...
                               @(x) scatterSum(x, u([1 4]), [10 20], u([1 2]))
  @scatterIncrement,           @(x) scatterIncrement(x, u([2 2])),                            [1 4 3], ...
                               @(x) scatterIncrement(x, u([2 0]))
  @scatterDecrement,           @(x) scatterDecrement(x, u(3)),                                [1 2 2], ...
                               @(x) scatterDecrement(x, u([3 4]))
  @scatterSumScaled,           @(x) scatterSumScaled(x, u(1), 4, u(1), 0.5),                  [3 2 3], ...
                               @(x) scatterSumScaled(x, u([1 1]), 4, u([1 2]), [0.5 1])
  @scatterDeductProduct,       @(x) scatterDeductProduct(x, u(2), 3, u(1), 2, u(1)),          [1 -4 3], ...
                               @(x) scatterDeductProduct(x, u([2 2]), 3, u([1 1]), 2, u([1 2]))
  @scatterDeductScaledProduct, @(x) scatterDeductScaledProduct(x, u(2), 3, u(1), 2, 2, u(1)), [1 -10 3], ...
                               @(x) scatterDeductScaledProduct(x, u([2 2]), 3, u([1 2]), [2 2], 2, u([1 1]))
};
for i = 1:rows(inPlace)
  [f, call, expected, failingCall] = inPlace{i, :};
  name = func2str(f);
  expectEqual(call(a), expected, [name ": result"]);
  expectEqual(a, [1 2 3], [name ": the caller's variable"]);
  expectEqual(b, [1 2 3], [name ": a copy of the caller's variable"]);
  a = call(a);  % the usual in-place idiom
  expectEqual(a, expected, [name ": result assigned to the caller's variable"]);
  expectEqual(b, [1 2 3], [name ": a copy of the updated variable"]);
  a = b;
  for k = 1:2
    [r, c] = inPlaceOnConstant(call);
    expectEqual(r, expected, sprintf("%s: on a constant, call %d", name, k));
    expectEqual(c, [1 2 3], sprintf("%s: the constant after call %d", name, k));
  end
  [~, err] = evalcPrinted(@() failingCall(a));  % evalc: scatterDeductProduct prints first
  expectEqual({err.identifier, err.message}, {id, [name ": " outOfBounds]}, [name ": failing call"]);
  expectEqual(a, [1 2 3], [name ": the caller's variable after a failed call"]);
  expectEqual(b, [1 2 3], [name ": its copy after a failed call"]);
end

%% The call's own copy of input 1 keeps every value as it was: signed zeros,
%% infinities and NaN, also in the copy of scatterSumScaled.
special = [-0, Inf, -Inf, NaN, 5];
copies = {
  "scatterIncrement", scatterIncrement(special, u(5)), 6
  "scatterSumScaled", scatterSumScaled(special, u(5), 2, u(1), 0.5), 6
  "scatterSum, no pairs", scatterSum(special, u([]), 1, u([])), 5
};
for i = 1:rows(copies)
  [what, r, last] = copies{i, :};
  expectEqual(r, [-0, Inf, -Inf, NaN, last], [what ": values"]);
  expectEqual(signbit(r), [true false true signbit(NaN) false], [what ": signs"]);
end
expectEqual(signbit(special(1)), true, "the caller's negative zero");

%% A signalling NaN with a payload keeps its bits in the call's copy.
signalling = typecast(uint32([1 2146435072]), "double");
for r = {scatterIncrement([signalling 0], u(2)), scatterSumScaled([signalling 0], u(2), 2, u(1), 0.5)}
  expectEqual(typecast(r{1}(1), "uint32"), uint32([1 2146435072]), "signalling NaN bits");
end

%% Targets Octave stores in other ways: a scalar, a range, a column, a
%% matrix, and an int64 array (read as doubles, 8 bytes each): the result is
%% the update of a copy, and the caller's variable never changes.
kinds = {
  "scalar",  5,             @(x) scatterDecrement(x, u([1 1])), 3
  "range",   1:4,           @(x) scatterIncrement(x, u([4 1])), [2 2 3 5]
  "column",  [1; 2],        @(x) scatterSum(x, u(2), 10, u(1)), [1; 12]
  "matrix",  [1 3; 2 4],    @(x) scatterSum(x, u([2 3]), [10 20], u([1 2])), [1 23; 12 4]
};
for i = 1:rows(kinds)
  [what, x, call, expected] = kinds{i, :};
  before = x;
  expectEqual(call(x), expected, [what " target: result"]);
  expectEqual(x, before, [what " target: the caller's variable"]);
end
x = int64([1 2 3]);
r = scatterDecrement(x, u(2));
expectEqual(x, int64([1 2 3]), "int64 target: the caller's variable");
expectEqual(class(r), "int64", "int64 target: the copy keeps its class");

%% One input passed twice: input 3 still reads the caller's values.
a = [1 2];
expectEqual(scatterSum(a, u([1 2 1]), a, u([2 2 1])), [4 4], "scatterSum: target as its own source");
expectEqual(a, [1 2], "scatterSum: target as its own source, the caller's variable");

%% The diagnostic line of scatterDeductProduct precedes its bounds failure;
%% scatterDeductScaledProduct prints nothing.
diagnostics = {
  "a beyond the target", {[1 2 3], u(4), [1 2 3 4], u(1), [1 2 3 4 5], u(1)}, ...
      "indG = 4, numG = 3, indJ = 1, numJ = 4\n, indh = 1, numh = 5"
  "a = 0",               {[1 2 3], u(0), [1 2 3 4], u(1), [1 2 3 4 5], u(1)}, ...
      "indG = 0, numG = 3, indJ = 1, numJ = 4\n, indh = 1, numh = 5"
  "h list 2^32 - 1 at pair 2", {[1 2 3], u([1 2]), [1 2 3 4], u([1 2]), [1 2 3 4 5], u([1 2^32 - 1])}, ...
      "indG = 2, numG = 3, indJ = 2, numJ = 4\n, indh = -1, numh = 5"
};
for i = 1:rows(diagnostics)
  [what, in, line] = diagnostics{i, :};
  [printed, err] = evalcPrinted(@() scatterDeductProduct(in{:}));
  expectEqual(printed, sprintf(line), [what ": the diagnostic line"]);
  expectEqual({err.identifier, err.message}, {id, ["scatterDeductProduct: " outOfBounds]}, [what ": the failure"]);
end
expectEqual(evalcPrinted(@() scatterDeductScaledProduct([1 2 3], u(4), 1, u(1), 1, 1, u(1))), "", ...
            "scatterDeductScaledProduct prints nothing");
expectEqual(evalcPrinted(@() scatterSum([1 2 3], u(4), 1, u(1))), "", "scatterSum prints nothing");

%% Output counts: 0 (the result lands in ans) and 1; more than one is refused
%% (outputCountTest).
scatterIncrement([1 2], u(2));
expectEqual(ans, [1 3], "scatterIncrement with no output requested");
r = scatterIncrement([1 2], u(2));
expectEqual(r, [1 3], "scatterIncrement with one output");

%% Random data against accumarray. Integer values keep every sum exact, so the
%% order of the additions cannot matter; real values agree to rounding.
for trial = 1:4
  m = randi(50);  n = randi(400);  ns = randi(60);
  integers = mod(trial, 2) == 1;
  if (integers)
    pick = @(varargin) randi([-1000 1000], varargin{:});
    tolerance = 0;
  else
    pick = @(varargin) randn(varargin{:});
    tolerance = 1e-12;
  end
  target = pick(m, 1);  source = pick(ns, 1);  weights = pick(n, 1);
  J = pick(ns, 1);  h = pick(ns + 3, 1);
  a = randi(m, n, 1);  b = randi(ns, n, 1);  c = randi(ns + 3, n, 1);
  compare = @(actual, expected, what) expectEqual(actual, expected, sprintf("%s, trial %d", what, trial), ...
                                                   tolerance * max(1, n));
  if (tolerance == 0)
    compare = @(actual, expected, what) expectEqual(actual, expected, sprintf("%s, trial %d", what, trial));
  end
  compare(scatterSum(target, u(a), source, u(b)), target + accumarray(a, source(b), [m 1]), "scatterSum");
  compare(scatterIncrement(target, u(a)), target + accumarray(a, 1, [m 1]), "scatterIncrement");
  compare(scatterDecrement(target, u(a)), target - accumarray(a, 1, [m 1]), "scatterDecrement");
  compare(scatterSumScaled(target, u(a), source, u(b), weights), ...
          target + accumarray(a, source(b) .* weights, [m 1]), "scatterSumScaled");
  compare(scatterDeductProduct(target, u(a), J, u(b), h, u(c)), ...
          target - accumarray(a, h(c) .* J(b), [m 1]), "scatterDeductProduct");
  compare(scatterDeductScaledProduct(target, u(a), J, u(b), weights, h, u(c)), ...
          target - accumarray(a, h(c) .* J(b) .* weights, [m 1]), "scatterDeductScaledProduct");
end
