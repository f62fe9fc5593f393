% collocationResidual called from Octave code, beyond its cases (casesTest runs
% those): complex inputs of nonzero imaginary parts, step sizes of any shape,
% output counts as Octave hands them back, and random trajectories against the
% vectorised trapezoidal formula.
%% Complex inputs are read by their real parts, whatever their imaginary parts
%% hold (the case tables make complex inputs of zero imaginary parts only).
[d, s] = collocationResidual([0 1] + 2i, [1 1] - 1i, 0.25);
expectEqual({d, s}, {0.5, 2}, "complex inputs: their real parts");

%% Step sizes in any shape with N - 1 elements give the same result.
X = randn(3, 7);  F = randn(3, 7);  h = rand(1, 6);
[D, S] = collocationResidual(X, F, h);
[D2, S2] = collocationResidual(X, F, reshape(h, 2, 3));
expectEqual({D2, S2}, {D, S}, "step sizes as a 2x3 matrix");

%% Output counts 0, 1 and 2: the binding gives the gateway both slots and
%% Octave what it asked for.
collocationResidual(X, F, h);
expectEqual(ans, D, "no output requested");
d = collocationResidual(X, F, h);
expectEqual(d, D, "one output");
[d, s] = collocationResidual(X, F, h);
expectEqual({d, s}, {D, S}, "two outputs");

%% Random trajectories against the vectorised formula: the same operations in
%% the same order, so the results agree exactly.
for trial = 1:5
  n = randi(6);  N = randi(40);
  X = randn(n, N);  F = randn(n, N);  h = rand(1, N - 1);
  Sv = F(:, 2:end) + F(:, 1:end - 1);
  Dv = (X(:, 2:end) - X(:, 1:end - 1)) - Sv .* h;
  [d, s] = collocationResidual(X, F, h);
  expectEqual(d, Dv, sprintf("defects, trial %d", trial));
  expectEqual(s, Sv, sprintf("derivative sums, trial %d", trial));
end
