function table = collocationTable()
  % table = collocationTable(): the collocation residual as the cross-cutting
  % Octave tests and the Octave benchmarks see it (the fields are those
  % pluginEntries describes). It refuses an input that holds no element data
  % by its position and role.
  roles = {"states", "states dot", "step sizes"};
  table.name = "collocationResidual";
  table.outputs = 2;
  table.tooManyOutputs = unassignedOutputs("collocationResidual", 3, 2);
  table.valid = {[0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5 0.25]};
  table.identifiers = {"velmora:Discretization", "velmora:SparsitySorting", "velmora:InternalError"};
  table.refusal = @(position) sprintf("collocationResidual: Internal Error. Input %d (%s) is not a numeric, char or logical array.", ...
                                      position, roles{position});
  table.emptyUpdate = [];
  % 4 states over n / 4 time steps; two outputs of 4 x (n / 4 - 1).
  table.callCost = struct("setup", "X = [0 1]; F = [1 2]; h = 0.5;", "call", "collocationResidual(X, F, h)", ...
                          "floorInputs", "X, F, h", "at", @trajectoryAt);
  table.sideBySide = @trajectorySides;
  table.benchRank = 1;
  % Each output of two 80 MB trajectories in turn.
  trajectory = "X = zeros(1, 1e7); X(end) = 1; F = X; h = ones(1, 1e7 - 1);";
  table.outOfMemory = {
    trajectory, 40 * 2^20, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
        "collocationResidual: Internal Error. Output 1 (defects) could not be created: out of memory."
    trajectory, 120 * 2^20, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
        "collocationResidual: Internal Error. Output 2 (derivative sums) could not be created: out of memory."
  };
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
