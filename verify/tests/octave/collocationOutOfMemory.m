function rows = collocationOutOfMemory()
  % rows = collocationOutOfMemory(): the collocation residual's calls that run
  % out of memory in Octave, {plug-in, setup, headroom, call, identifier,
  % message} (outOfMemoryRows): each output of two 80 MB trajectories in turn.
  trajectory = "X = zeros(1, 1e7); X(end) = 1; F = X; h = ones(1, 1e7 - 1);";
  rows = {
    "collocationResidual", trajectory, 40 * 2^20, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
        "collocationResidual: Internal Error. Output 1 (defects) could not be created: out of memory."
    "collocationResidual", trajectory, 120 * 2^20, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
        "collocationResidual: Internal Error. Output 2 (derivative sums) could not be created: out of memory."
  };
end
