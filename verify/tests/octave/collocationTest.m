% collocationResidual called from Octave code: the worked example, the order
% and rounding of its arithmetic, shapes, failures, output counts, and random
% trajectories against the vectorised trapezoidal formula.
wrongCount = {"velmora:SparsitySorting", ...
              "collocationResidual: Internal Error. Function was called with incorrect number of arguments."};
rowsDiffer = {"velmora:Discretization", ...
              "collocationResidual: Internal Error. number of states and number of states dot does not match."};
stepsDiffer = {"velmora:Discretization", ...
               "collocationResidual: Internal Error. Number of time steps of states and states dot does not match."};
sizesDiffer = {"velmora:Discretization", ...
               "collocationResidual: Internal Error. Number of time steps of states and number of step sizes does not match."};

%% Results: {what, X, F, h, D, S}
results = {
  "worked example", [0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5 0.25], [-0.5 1; 0.5 -0.875], [3 4; -1 -0.5]
  "step sizes as a column", [0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5; 0.25], [-0.5 1; 0.5 -0.875], [3 4; -1 -0.5]
  "difference first", [1e16, 1e16 + 2], [0.5 0.5], 1, 1, 1
  "product rounded alone", [0 1], [1/3 0], 3, 0, 1/3
  "one time step", [1; 2], [3; 4], zeros(1, 0), zeros(2, 0), zeros(2, 0)
  "no states", zeros(0, 3), zeros(0, 3), [1 2], zeros(0, 2), zeros(0, 2)
  "complex inputs: their real parts", [0 1] + 2i, [1 1] - 1i, 0.25, 0.5, 2
};
for i = 1:rows(results)
  [what, X, F, h, D, S] = results{i, :};
  [d, s] = collocationResidual(X, F, h);
  expectEqual(d, D, [what ": defects"]);
  expectEqual(s, S, [what ": derivative sums"]);
end

%% Step sizes in any shape with N - 1 elements give the same result.
X = randn(3, 7);  F = randn(3, 7);  h = rand(1, 6);
[D, S] = collocationResidual(X, F, h);
[D2, S2] = collocationResidual(X, F, reshape(h, 2, 3));
expectEqual({D2, S2}, {D, S}, "step sizes as a 2x3 matrix");

%% Failures: {what, inputs, expected {identifier, message}}
failures = {
  "two inputs",            {X, F}, wrongCount
  "four inputs",           {X, F, h, h}, wrongCount
  "rows differ",           {X, randn(2, 7), h}, rowsDiffer
  "rows and columns differ", {X, randn(2, 5), h}, rowsDiffer
  "columns differ",        {X, randn(3, 6), h}, stepsDiffer
  "too few step sizes",    {X, F, h(1:5)}, sizesDiffer
  "too many step sizes",   {X, F, [h 1]}, sizesDiffer
  "no time steps",         {zeros(3, 0), zeros(3, 0), []}, sizesDiffer
};
for i = 1:rows(failures)
  [what, in, expected] = failures{i, :};
  expectError(@() collocationResidual(in{:}), expected{:}, what);
end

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
