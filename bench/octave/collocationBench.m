function table = collocationBench()
  % table = collocationBench(): the collocation residual as the Octave
  % benchmarks measure it (the fields are those benchPlugins describes).
  % 4 states over n / 4 time steps; two outputs of 4 x (n / 4 - 1).
  table.name = "collocationResidual";
  table.callCost = struct("setup", "X = [0 1]; F = [1 2]; h = 0.5;", "call", "collocationResidual(X, F, h)", ...
                          "floorInputs", "X, F, h", "at", @trajectoryAt);
  table.sideBySide = @trajectorySides;
  table.benchRank = 1;
end

function costs = trajectoryAt(n)
  N = n / 4;
  costs = {sprintf("X = randn(4, %d); F = randn(4, %d); h = rand(1, %d);", N, N, N - 1), ...
           sprintf("zeros(4, %d); zeros(4, %d)", N - 1, N - 1)};
end

function sides = trajectorySides(count)
  % A trajectory of 4 states over count / 4 time steps.
  N = max(2, round(count / 4));
  X = randn(4, N);  F = randn(4, N);  h = rand(1, N - 1);
  sides = {@() collocationResidual(X, F, h), @() trapezoidalVectorised(X, F, h)};
end

function [D, S] = trapezoidalVectorised(X, F, h)
  S = F(:, 2:end) + F(:, 1:end - 1);
  D = (X(:, 2:end) - X(:, 1:end - 1)) - S .* h;
end
