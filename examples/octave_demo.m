% octave_demo.m: the kernels as a toolbox's script code uses them, from GNU
% Octave, each step checked against Octave's own computation.
%
%   OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc --no-history --no-window-system -q examples/octave_demo.m
%
% The Octave plug-ins are taken from build/octave next to this folder, or from
% the directory in the environment variable VELMORA_OCTAVE_PLUGINS. Exits with
% status 1 when a step disagrees with Octave.
%
% The problem: a damped pendulum, x = [angle; rate], x' = f(x), simulated with
% ode45 on a grid of N nodes; then, as a transcription method does it, the
% trapezoidal defects of the samples, the sparse Jacobian of the defects, the
% Hessian blocks of the dynamics carried into scaled variables, and a refined
% grid warm-started from the old one.
1;

function checkStep(name, actual, expected, tolerance)
  % Records one step: the largest difference, scaled by the values' size.
  global velmoraDemoSteps;
  if (! isequal(size(actual), size(expected)))
    difference = Inf;
  else
    difference = max([0; abs(full(actual(:)) - full(expected(:)))]) / max([1; abs(full(expected(:)))]);
  end
  passed = difference <= tolerance;
  velmoraDemoSteps(end + 1, :) = {name, difference, tolerance, passed};
end

global velmoraDemoSteps;
velmoraDemoSteps = cell(0, 4);

pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
if (isempty(pluginDir))
  pluginDir = fullfile(fileparts(mfilename("fullpath")), "..", "build", "octave");
end
if (! exist(fullfile(pluginDir, "collocationResidual.mex"), "file"))
  fprintf(2, "octave_demo: no Octave plug-ins in %s (build first, or set VELMORA_OCTAVE_PLUGINS)\n", pluginDir);
  exit(1);
end
addpath(pluginDir);
u = @uint32;

%% 1. Simulate the trajectory.
g = 9.81;  len = 1.5;  damping = 0.3;
f = @(t, x) [x(2, :); -(g / len) * sin(x(1, :)) - damping * x(2, :)];
jacobianOf = @(x) [0, 1; -(g / len) * cos(x(1)), -damping];
n = 2;  N = 61;  T = 6;
t = linspace(0, T, N);
[~, trajectory] = ode45(f, t, [2.5; 0], odeset("RelTol", 1e-10, "AbsTol", 1e-12));
X = trajectory';                  % n x N states
F = f(t, X);                      % n x N state derivatives
h = diff(t);                      % N - 1 step sizes

%% 2. Trapezoidal defects. The kernel multiplies the whole sum of the two
%% derivatives by its step size, so the trapezoidal rule is given h / 2.
[D, S] = collocationResidual(X, F, h / 2);
Dexpected = (X(:, 2:end) - X(:, 1:end - 1)) - (F(:, 2:end) + F(:, 1:end - 1)) .* (h / 2);
checkStep("collocationResidual: defects vs vectorised formula", D, Dexpected, 0);
checkStep("collocationResidual: sums vs F(:,k+1)+F(:,k)", S, F(:, 2:end) + F(:, 1:end - 1), 0);
% ode45's trajectory is accurate, so the defects are the trapezoidal rule's
% own error, at most h^3/12 max|x'''| per interval (x''' from differences of F).
thirdDerivative = max(max(abs(diff(F, 2, 2)))) / max(h)^2;
checkStep("collocationResidual: defects within h^3/12 max|x'''|", max(abs(D(:))), 0, ...
          1.5 * max(h)^3 / 12 * thirdDerivative);

%% 3. Sparse Jacobian of the defects with respect to the states and the final
%% time T. The pattern is fixed once; every iteration refills its values.
%   dD_k/dx_k     = -I - (h_k/2) J(x_k)
%   dD_k/dx_{k+1} =  I - (h_k/2) J(x_{k+1})
%   dD_k/dT       = -S_k / (2 (N - 1))        (h_k = T / (N - 1))
[iBlock, jBlock] = ndgrid(1:n, 1:n);
rowsPattern = [];  colsPattern = [];
for k = 1:N - 1
  rowsPattern = [rowsPattern; (k - 1) * n + iBlock(:); (k - 1) * n + iBlock(:)];
  colsPattern = [colsPattern; (k - 1) * n + jBlock(:); k * n + jBlock(:)];
end
rowsPattern = [rowsPattern; (1:n * (N - 1))'];
colsPattern = [colsPattern; repmat(n * N + 1, n * (N - 1), 1)];
nnzPattern = numel(rowsPattern);
perInterval = 2 * n * n;

% Jacobians of f at every node, stacked n x n x N, and their positions in the pattern.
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

values = zeros(nnzPattern, 1);
values = scatterDecrement(values, u(blockPositions(diagonal & left)));
values = scatterIncrement(values, u(blockPositions(diagonal & ! left)));
values = scatterDeductScaledProduct(values, u(blockPositions), Jnodes, u((node - 1) * n * n + entry), ...
                                    0.5 * ones(numel(blockPositions), 1), h, u(interval));
values = scatterDeductProduct(values, u(timePositions), S, u(1:numel(S)), ...
                              1 / (2 * (N - 1)), u(ones(numel(S), 1)));
Jsparse = sparse(rowsPattern, colsPattern, values, n * (N - 1), n * N + 1);

% Octave's own assembly, block by block.
Jexpected = sparse(n * (N - 1), n * N + 1);
for k = 1:N - 1
  r = (k - 1) * n + (1:n);
  Jexpected(r, (k - 1) * n + (1:n)) = -eye(n) - (h(k) / 2) * Jnodes(:, :, k);
  Jexpected(r, k * n + (1:n)) = eye(n) - (h(k) / 2) * Jnodes(:, :, k + 1);
  Jexpected(r, n * N + 1) = -S(:, k) / (2 * (N - 1));
end
checkStep("scatter family: sparse Jacobian vs block assembly", Jsparse, Jexpected, 1e-15);
% And against finite differences of the defects themselves.
defectsOf = @(z) reshape(collocationResidual(reshape(z(1:n * N), n, N), ...
                                             f(0, reshape(z(1:n * N), n, N)), ...
                                             repmat(z(end) / (N - 1) / 2, 1, N - 1)), [], 1);
z = [X(:); T];
step = 1e-7;
Jfd = zeros(n * (N - 1), n * N + 1);
for c = 1:numel(z)
  dz = zeros(size(z));  dz(c) = step;
  Jfd(:, c) = (defectsOf(z + dz) - defectsOf(z - dz)) / (2 * step);
end
checkStep("scatter family: sparse Jacobian vs finite differences", Jsparse, Jfd, 1e-6);

%% 4. Gradient of a quadrature cost, integral of x1^2 + 0.1 x2^2 by the
%% trapezoidal rule: each interval adds (h_k/2) grad L at both its ends.
gradL = [2 * X(1, :); 0.2 * X(2, :)];          % n x N
ends = [(1:N - 1); (2:N)];                     % nodes of each interval
stateEntries = @(nodes) reshape((nodes(:)' - 1) * n + (1:n)', [], 1);
pairsTarget = stateEntries(ends);
pairsWeight = reshape(repmat(h / 2, 2 * n, 1), [], 1);
gradient = scatterSumScaled(zeros(n * N, 1), u(pairsTarget), gradL, u(pairsTarget), pairsWeight);
contributions = gradL(pairsTarget) .* pairsWeight;
gradientBySum = scatterSum(zeros(n * N, 1), u(pairsTarget), contributions, u(1:numel(contributions)));
weightsNode = ([h 0] + [0 h]) / 2;
gradientExpected = reshape(gradL .* weightsNode, [], 1);
checkStep("scatterSumScaled: cost gradient vs accumarray", gradient, ...
          accumarray(pairsTarget, gradL(pairsTarget) .* pairsWeight, [n * N 1]), 1e-15);
checkStep("scatterSumScaled: cost gradient vs node weights", gradient, gradientExpected, 1e-14);
checkStep("scatterSum: cost gradient from contributions", gradientBySum, gradient, 0);

%% 5. Hessian blocks of the dynamics at every node, one block per component of
%% f (b = 2 blocks of n x n per page), carried into scaled variables
%% x = P_k z with a per-node change of variables: P_k' * H_i(x_k) * P_k.
Hnodes = zeros(2 * n, n, N);
P = zeros(n, n, N);
for k = 1:N
  Hnodes(n + 1:2 * n, :, k) = [(g / len) * sin(X(1, k)), 0; 0, 0];   % block 2: d2 f2 / dx2
  P(:, :, k) = [1 / (1 + abs(X(1, k))), 0; 0.1 * X(2, k), 1 / (1 + abs(X(2, k)))];
end
Hscaled = pageCongruence(Hnodes, P);
HscaledExpected = zeros(2 * n, n, N);
PH = pagePremultiply(Hnodes, P);
PHexpected = zeros(2 * n, n, N);
for k = 1:N
  for j = 1:2
    r = (j - 1) * n + (1:n);
    HscaledExpected(r, :, k) = P(:, :, k)' * Hnodes(r, :, k) * P(:, :, k);
    PHexpected(r, :, k) = P(:, :, k) * Hnodes(r, :, k);
  end
end
checkStep("pageCongruence: P'*H*P vs a loop over pages", Hscaled, HscaledExpected, 1e-14);
checkStep("pagePremultiply: P*H vs a loop over pages", PH, PHexpected, 1e-14);

%% 6. Refine the grid where the defects are largest (midpoints of those
%% intervals and a few shifted nodes) and warm-start the new grid from the
%% nearest old node, ties to the earlier one.
worst = find(max(abs(D), [], 1) > median(max(abs(D), [], 1)));
tNew = unique([t, (t(worst) + t(worst + 1)) / 2, t(3:7:end) + 0.3 * h(1)]);
[position, distance] = nearestNodeLookup(t, tNew);
[distanceExpected, positionExpected] = min(abs(tNew(:) - t(:)'), [], 2);
checkStep("nearestNodeLookup: positions vs min(abs(...))", position, positionExpected', 0);
checkStep("nearestNodeLookup: distances vs min(abs(...))", distance, distanceExpected', 0);
Xwarm = X(:, position);
[~, trajectoryNew] = ode45(f, tNew, [2.5; 0], odeset("RelTol", 1e-10, "AbsTol", 1e-12));
warmError = max(max(abs(Xwarm - trajectoryNew')));
% A nearest-node warm start is off by about its distance times the largest rate.
checkStep("nearestNodeLookup: warm start within distance x rate", warmError, 0, ...
          1.1 * max(distance) * max(abs(F(:))));

%% Summary.
fprintf("velmora kernels from GNU Octave %s (plug-ins in %s)\n", OCTAVE_VERSION, pluginDir);
fprintf("pendulum: %d states, %d nodes, %d new nodes after refinement, Jacobian %dx%d with %d values\n", ...
        n, N, numel(tNew), rows(Jsparse), columns(Jsparse), nnzPattern);
for i = 1:rows(velmoraDemoSteps)
  [name, difference, tolerance, passed] = velmoraDemoSteps{i, :};
  status = "ok";
  if (! passed)
    status = "MISMATCH";
  end
  fprintf("  %-8s %-60s %.3g (allowed %.3g)\n", status, name, difference, tolerance);
end
failed = sum(! [velmoraDemoSteps{:, 4}]);
if (failed > 0)
  fprintf("%d of %d steps disagree with Octave\n", failed, rows(velmoraDemoSteps));
  exit(1);
end
fprintf("all %d steps agree with Octave\n", rows(velmoraDemoSteps));
