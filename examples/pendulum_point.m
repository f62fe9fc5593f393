function result = pendulum_point(damping)
  % result = pendulum_point(damping): one point of parallel_sweep.m, the steps
  % of octave_demo.m for a damped pendulum with the given damping coefficient,
  % all with the plug-ins (which must be on the path): the trajectory by
  % ode45 on 61 nodes, its trapezoidal defects (collocationResidual), the
  % values of the defects' sparse Jacobian (scatterDecrement,
  % scatterIncrement, scatterDeductScaledProduct, scatterDeductProduct), a
  % quadrature cost's gradient (scatterSumScaled), the dynamics' Hessian
  % blocks in scaled variables (pageCongruence) and a refined grid
  % warm-started from the nearest old node (nearestNodeLookup). Returns all
  % of them in one column of doubles, the same for the same damping on any
  % machine that runs the same build.
  u = @uint32;
  g = 9.81;  len = 1.5;
  f = @(t, x) [x(2, :); -(g / len) * sin(x(1, :)) - damping * x(2, :)];
  jacobianOf = @(x) [0, 1; -(g / len) * cos(x(1)), -damping];
  n = 2;  N = 61;  T = 6;
  t = linspace(0, T, N);
  [~, trajectory] = ode45(f, t, [2.5; 0], odeset("RelTol", 1e-10, "AbsTol", 1e-12));
  X = trajectory';
  F = f(t, X);
  h = diff(t);

  % Trapezoidal defects.
  [D, S] = collocationResidual(X, F, h / 2);

  % Values of the defects' Jacobian in its fixed pattern: the n x n blocks of
  % every interval, then the column of the final time.
  perInterval = 2 * n * n;
  Jnodes = zeros(n, n, N);
  for k = 1:N
    Jnodes(:, :, k) = jacobianOf(X(:, k));
  end
  interval = repelem((1:N - 1)', perInterval);
  left = repmat([true(n * n, 1); false(n * n, 1)], N - 1, 1);
  node = interval + ! left;
  entry = repmat((1:n * n)', 2 * (N - 1), 1);
  blockPositions = (1:perInterval * (N - 1))';
  diagonal = repmat([reshape(eye(n), [], 1); reshape(eye(n), [], 1)], N - 1, 1) == 1;
  timePositions = perInterval * (N - 1) + (1:n * (N - 1))';
  values = zeros(perInterval * (N - 1) + n * (N - 1), 1);
  values = scatterDecrement(values, u(blockPositions(diagonal & left)));
  values = scatterIncrement(values, u(blockPositions(diagonal & ! left)));
  values = scatterDeductScaledProduct(values, u(blockPositions), Jnodes, u((node - 1) * n * n + entry), ...
                                      0.5 * ones(numel(blockPositions), 1), h, u(interval));
  values = scatterDeductProduct(values, u(timePositions), S, u(1:numel(S)), ...
                                1 / (2 * (N - 1)), u(ones(numel(S), 1)));

  % Gradient of the trapezoidal cost integral of x1^2 + 0.1 x2^2.
  gradL = [2 * X(1, :); 0.2 * X(2, :)];
  ends = [(1:N - 1); (2:N)];
  pairsTarget = reshape((ends(:)' - 1) * n + (1:n)', [], 1);
  pairsWeight = reshape(repmat(h / 2, 2 * n, 1), [], 1);
  gradient = scatterSumScaled(zeros(n * N, 1), u(pairsTarget), gradL, u(pairsTarget), pairsWeight);

  % Hessian blocks of the dynamics in scaled variables, P_k' * H_i * P_k.
  Hnodes = zeros(2 * n, n, N);
  P = zeros(n, n, N);
  for k = 1:N
    Hnodes(n + 1:2 * n, :, k) = [(g / len) * sin(X(1, k)), 0; 0, 0];
    P(:, :, k) = [1 / (1 + abs(X(1, k))), 0; 0.1 * X(2, k), 1 / (1 + abs(X(2, k)))];
  end
  Hscaled = pageCongruence(Hnodes, P);

  % Refined grid where the defects are largest, warm-started from the
  % nearest old node.
  worst = find(max(abs(D), [], 1) > median(max(abs(D), [], 1)));
  tNew = unique([t, (t(worst) + t(worst + 1)) / 2, t(3:7:end) + 0.3 * h(1)]);
  [position, distance] = nearestNodeLookup(t, tNew);
  Xwarm = X(:, position);

  result = [D(:); S(:); values; gradient; Hscaled(:); tNew(:); double(position(:)); distance(:); Xwarm(:)];
end
