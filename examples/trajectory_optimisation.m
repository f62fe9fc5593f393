function report = trajectory_optimisation(varargin)
  % report = trajectory_optimisation(name, value, ...): the fastest slide
  % (the brachistochrone) found by direct collocation, Newton's method on
  % the KKT system with exact second derivatives, with the velmora kernels
  % in every inner loop, and the same solver again with each kernel call
  % replaced by the plain Octave/MATLAB code written beside it.
  %
  %   OPENBLAS_NUM_THREADS=1 octave-cli --eval "addpath('examples'); trajectory_optimisation('pictures', 'pictures');"
  %
  % The problem: a bead slides without friction under gravity g from rest at
  % (0, 0) to (pi*R, 2*R), y pointing down; the control is the angle theta of
  % its path from the vertical. States x, y, speed v:
  %   x' = v sin(theta),  y' = v cos(theta),  v' = g cos(theta)
  % Minimise the final time T. The optimum is known: the cycloid of radius R,
  % reached at its lowest point after T* = pi*sqrt(R/g), with theta = t/2 *
  % sqrt(g/R). The trapezoidal rule's optimum approaches T* as 1/N^2.
  %
  % Where the kernels work, every Newton iteration (kktSystem):
  %   collocationResidual   the defects and the derivative sums
  %   scatterDeductScaledProduct, scatterSumScaled, scatterDeductProduct
  %                         the values of the sparse Jacobian and Hessian,
  %                         through uint32 lists fixed once per grid
  %   pageCongruence        the dynamics' Hessians carried into the
  %                         solver's scaled variables
  %   pagePremultiply       the mixed blocks (node variables against T)
  % and on every new grid (warmStart): nearestNodeLookup.
  %
  % The grids are solved from the coarsest to the finest, each one
  % warm-started from the one before it. For every path the example prints
  % the Newton iterations, the objective and the time per iteration at every
  % size; it fails (error) unless the paths' iterates agree (bit for bit
  % when only the page products come from the kernels, within rounding
  % otherwise) and the optimum is reached. It returns the printed table
  % (a struct array) and, with 'pictures', writes trajectory_solution.png
  % (the finest grid's path, control and speed beside the exact ones) and
  % trajectory_time_per_iteration.png into that folder.
  %
  % Options (all optional):
  %   'sizes'     node counts of the grids, ascending (default
  %               [26 101 401 1601 3201])
  %   'pictures'  folder for the PNG pictures, '' for none (default '')
  %   'plugins'   folder with the plug-ins (default $VELMORA_OCTAVE_PLUGINS,
  %               else build/octave next to this folder when it exists, else
  %               the plug-ins already on the path: pkg load velmora, or the
  %               release archive's folder in MATLAB)
  options = struct('sizes', [26 101 401 1601 3201], 'pictures', '', 'plugins', '');
  for k = 1:2:numel(varargin)
    if ~isfield(options, varargin{k})
      error('trajectory_optimisation: unknown option "%s"', varargin{k});
    end
    options.(varargin{k}) = varargin{k + 1};
  end
  usePlugins(options.plugins);

  problem = brachistochrone(1, 1);
  % The solver three times: the kernels everywhere; plain code everywhere
  % but the page products; plain code everywhere.
  paths = struct('name', {'kernels', 'plain but pages', 'plain'}, ...
                 'plain', {plainParts(false, false), plainParts(true, false), plainParts(true, true)});
  for p = 1:numel(paths)
    paths(p).runs = solveSequence(problem, options.sizes, paths(p).plain);
  end

  checkPathsAgree(paths);
  checkOptimum(problem, paths(1).runs);
  report = printTable(paths([1 3]), options.sizes);
  if ~isempty(options.pictures)
    drawPictures(problem, paths([1 3]), options.sizes, options.pictures);
  end
end

function plain = plainParts(others, pages)
  % Which kernel calls the plain code replaces: those of the page products
  % when pages is true, those of every other family when others is true.
  plain = struct('collocation', others, 'scatter', others, 'grids', others, 'pages', pages);
end

function usePlugins(folder)
  % Puts the plug-ins on the path, or finds them there already.
  if isempty(folder)
    folder = getenv('VELMORA_OCTAVE_PLUGINS');
  end
  if isempty(folder)
    candidate = fullfile(fileparts(mfilename('fullpath')), '..', 'build', 'octave');
    if exist(fullfile(candidate, 'collocationResidual.mex'), 'file')
      folder = candidate;
    end
  end
  if ~isempty(folder)
    addpath(folder);
  end
  if exist('collocationResidual', 'file') ~= 3
    error('trajectory_optimisation: no velmora plug-ins found (build first, pkg load velmora, or give "plugins")');
  end
end

function problem = brachistochrone(gravity, radius)
  % The problem's data, its optimum, and the scale of each node variable
  % (x, y, v, theta): the solver works in w = z ./ scale, all of order 1.
  problem.gravity = gravity;
  problem.radius = radius;
  problem.target = [pi * radius; 2 * radius];
  problem.optimalTime = pi * sqrt(radius / gravity);
  problem.scale = [pi * radius; 2 * radius; 2 * sqrt(gravity * radius); pi / 2];
end

function [F, FJ, FH, G] = dynamics(problem, Z)
  % The right-hand side f(z) at every node (columns of Z = [x; y; v; theta])
  % and its derivatives, node by node:
  %   F   3-by-N        f_i(z_k)
  %   FJ  3-by-4-by-N   df_i/dz_j at node k
  %   FH  12-by-4-by-N  three 4-by-4 blocks a page: the Hessian of f_i
  %   G   15-by-5-by-N  three 5-by-5 blocks a page: the Hessian of T*f_i(z)
  %                     in (z, T) where it couples z and T: [0 df_i'; df_i 0]
  N = size(Z, 2);
  g = problem.gravity;
  v = reshape(Z(3, :), 1, 1, N);
  s = sin(reshape(Z(4, :), 1, 1, N));
  c = cos(reshape(Z(4, :), 1, 1, N));
  F = [reshape(v .* s, 1, N); reshape(v .* c, 1, N); reshape(g * c, 1, N)];
  FJ = zeros(3, 4, N);
  FJ(1, 3, :) = s;   FJ(1, 4, :) = v .* c;
  FJ(2, 3, :) = c;   FJ(2, 4, :) = -v .* s;
  FJ(3, 4, :) = -g * s;
  FH = zeros(12, 4, N);
  FH(3, 4, :) = c;   FH(4, 3, :) = c;   FH(4, 4, :) = -v .* s;
  FH(7, 4, :) = -s;  FH(8, 3, :) = -s;  FH(8, 4, :) = -v .* c;
  FH(12, 4, :) = -g * c;
  G = zeros(15, 5, N);
  for i = 1:3
    rows = (i - 1) * 5 + (1:4);
    G(rows, 5, :) = reshape(FJ(i, :, :), 4, 1, N);
    G((i - 1) * 5 + 5, 1:4, :) = FJ(i, :, :);
  end
end

function L = collocationLayout(problem, tau)
  % Everything about a grid of normalised times tau (0 ... 1) that stays the
  % same from one iteration to the next: the sparsity patterns of the
  % constraint Jacobian and of the Hessian of the Lagrangian, and the uint32
  % lists that say where each value comes from and where it goes.
  % Unknowns: w(:) (node k, variable j at (k-1)*4 + j), then T.
  % Constraints: the defects D(:) (interval k, state i at (k-1)*3 + i), then
  % x, y, v at the start and x, y at the end.
  N = numel(tau);
  s = problem.scale;
  L.N = N;
  L.tau = tau(:)';
  L.dtau = diff(L.tau);
  L.unknowns = 4 * N + 1;
  L.constraints = 3 * (N - 1) + 5;
  T = L.unknowns;
  u = @(x) uint32(x(:));

  % Jacobian. Defect (i, k) against node variable (j, node), node = k or
  % k + 1: dD/dz = -/+ [I 0] - h(k) df(z_node), times scale(j) for w.
  [i, j, k] = ndgrid(1:3, 1:4, 1:N - 1);
  rows = [];  cols = [];  base = [];  source = [];  step = [];  weight = [];
  for side = [0 1]
    node = k + side;
    rows = [rows; (k(:) - 1) * 3 + i(:)];
    cols = [cols; (node(:) - 1) * 4 + j(:)];
    base = [base; (2 * side - 1) * (i(:) == j(:)) .* s(j(:))];
    source = [source; i(:) + (j(:) - 1) * 3 + (node(:) - 1) * 12];
    step = [step; k(:)];
    weight = [weight; s(j(:))];
  end
  L.jacF = u(1:numel(rows));
  L.jacFSource = u(source);
  L.jacFStep = u(step);
  L.jacFWeight = weight;
  % Defect (i, k) against T: -S(i, k) * dtau(k) / 2, S the derivative sums.
  [i, k] = ndgrid(1:3, 1:N - 1);
  L.jacT = u(numel(rows) + (1:3 * (N - 1)));
  L.jacTSource = u((k - 1) * 3 + i);
  L.jacTWeight = -L.dtau(k(:))' / 2;
  rows = [rows; (k(:) - 1) * 3 + i(:)];
  cols = [cols; repmat(T, 3 * (N - 1), 1)];
  base = [base; zeros(3 * (N - 1), 1)];
  % The boundary conditions, constant.
  boundaryVariable = [1; 2; 3; (N - 1) * 4 + 1; (N - 1) * 4 + 2];
  rows = [rows; 3 * (N - 1) + (1:5)'];
  cols = [cols; boundaryVariable];
  base = [base; s([1 2 3 1 2])];
  L.jacRows = rows;  L.jacCols = cols;  L.jacBase = base;

  % Hessian of the Lagrangian, lower triangle. Node k's 4-by-4 block sums
  % -nu(i, k) * Y(k, i) over the three dynamics components i (Y the Hessian
  % of f_i in w); the row of T against node k sums -omega(i, k) * M(k, i)
  % (M the mixed block in (w, T)). One column of each list per component:
  % a position is named once in a column.
  [a, b] = ndgrid(1:4, 1:4);
  lower = a >= b;
  a = a(lower);  b = b(lower);
  [pair, k] = ndgrid(1:numel(a), 1:N);
  L.hesRows = [(k(:) - 1) * 4 + a(pair(:)); repmat(T, 4 * N, 1)];
  L.hesCols = [(k(:) - 1) * 4 + b(pair(:)); (1:4 * N)'];
  L.hesNode = uint32(repmat((1:numel(pair))', 1, 3));
  L.hesNodeSource = zeros(numel(pair), 3, 'uint32');
  L.hesNodeWeight = zeros(numel(pair), 3, 'uint32');
  [row, k4] = ndgrid(1:4, 1:N);
  L.hesMixed = uint32(repmat(numel(pair) + (1:4 * N)', 1, 3));
  L.hesMixedSource = zeros(4 * N, 3, 'uint32');
  L.hesMixedWeight = zeros(4 * N, 3, 'uint32');
  for i = 1:3
    L.hesNodeSource(:, i) = u((i - 1) * 4 + a(pair(:)) + (b(pair(:)) - 1) * 12 + (k(:) - 1) * 48);
    L.hesNodeWeight(:, i) = u(i + (k(:) - 1) * 3);
    L.hesMixedSource(:, i) = u((i - 1) * 4 + row(:) + 4 * 12 + (k4(:) - 1) * 60);
    L.hesMixedWeight(:, i) = u(i + (k4(:) - 1) * 3);
  end
  % The change of variables z = scale .* w, one page a node: both sides of
  % the dynamics' Hessians, and the node side only of the mixed blocks.
  L.nodeJ = repmat(diag(s), [1 1 N]);
  L.mixedJ = repmat([diag(s)', zeros(4, 1)], [1 1 N]);
end

function [r, K] = kktSystem(problem, L, w, T, lambda, plain)
  % The residual r = [grad T + A' * lambda; c] of the KKT conditions and
  % the KKT matrix K = [W A'; A 0] at unknowns (w, T) and multipliers lambda.
  N = L.N;
  Z = w .* problem.scale;
  [F, FJ, FH, G] = dynamics(problem, Z);
  h = T * L.dtau(:) / 2;   % the rule's steps: X(k+1) - X(k) = h(k) * (F(k) + F(k+1))

  % Defects and derivative sums.
  X = Z(1:3, :);
  if plain.collocation
    S = F(:, 2:end) + F(:, 1:end - 1);
    D = (X(:, 2:end) - X(:, 1:end - 1)) - S .* h';
  else
    [D, S] = collocationResidual(X, F, h);
  end
  c = [D(:); Z(1:3, 1); Z(1:2, N) - problem.target];

  % Jacobian values: the constant part, minus h(k) * df * scale, plus the
  % column of T. Every position is named once in each list.
  a = L.jacBase;
  if plain.scatter
    a(L.jacF) = a(L.jacF) - (h(L.jacFStep) .* FJ(L.jacFSource)) .* L.jacFWeight;
    a(L.jacT) = a(L.jacT) + S(L.jacTSource) .* L.jacTWeight;
  else
    a = scatterDeductScaledProduct(a, L.jacF, FJ, L.jacFSource, L.jacFWeight, h, L.jacFStep);
    a = scatterSumScaled(a, L.jacT, S, L.jacTSource, L.jacTWeight);
  end
  A = sparse(L.jacRows, L.jacCols, a, L.constraints, L.unknowns);

  % Node k's derivatives enter the defects of intervals k-1 and k: their
  % multipliers, weighted by the steps (nu) and by dh/dT (omega).
  Lambda = reshape(lambda(1:3 * (N - 1)), 3, N - 1);
  nu = [Lambda .* h', zeros(3, 1)] + [zeros(3, 1), Lambda .* h'];
  omega = [Lambda .* (L.dtau / 2), zeros(3, 1)] + [zeros(3, 1), Lambda .* (L.dtau / 2)];

  % The dynamics' Hessians in w, Y(k, i) = J' * FH(k, i) * J, and the mixed
  % blocks, M(k, i) = J * G(k, i) with J = [scale 0]: its last column is
  % the second derivative of T * f_i in w and T.
  if plain.pages
    Y = zeros(12, 4, N);
    M = zeros(12, 5, N);
    for k = 1:N
      Jn = L.nodeJ(:, :, k);
      Jm = L.mixedJ(:, :, k);
      for i = 1:3
        Hk = FH((i - 1) * 4 + (1:4), :, k);
        Hk = tril(Hk) + tril(Hk, -1)';   % only the lower triangle counts
        Y((i - 1) * 4 + (1:4), :, k) = Jn' * Hk * Jn;
        Gk = G((i - 1) * 5 + (1:5), :, k);
        Gk = tril(Gk) + tril(Gk, -1)';
        M((i - 1) * 4 + (1:4), :, k) = Jm * Gk;
      end
    end
  else
    Y = pageCongruence(FH, L.nodeJ);
    M = pagePremultiply(G, L.mixedJ);
  end

  % Hessian values, lower triangle: one pass per dynamics component.
  v = zeros(numel(L.hesRows), 1);
  if plain.scatter
    for i = 1:3
      v(L.hesNode(:, i)) = v(L.hesNode(:, i)) - nu(L.hesNodeWeight(:, i)) .* Y(L.hesNodeSource(:, i));
      v(L.hesMixed(:, i)) = v(L.hesMixed(:, i)) - omega(L.hesMixedWeight(:, i)) .* M(L.hesMixedSource(:, i));
    end
  else
    v = scatterDeductProduct(v, L.hesNode, Y, L.hesNodeSource, nu, L.hesNodeWeight);
    v = scatterDeductProduct(v, L.hesMixed, M, L.hesMixedSource, omega, L.hesMixedWeight);
  end
  Wlower = sparse(L.hesRows, L.hesCols, v, L.unknowns, L.unknowns);
  W = Wlower + tril(Wlower, -1)';

  gradient = [zeros(L.unknowns - 1, 1); 1];
  r = [gradient + A' * lambda; c];
  K = [W, A'; A, sparse(L.constraints, L.constraints)];
end

function run = newton(problem, L, w, T, lambda, plain)
  % Newton's method on the KKT conditions, with a backtracking line search
  % on the residual's norm. Records every iterate, the time each iteration
  % takes, and the part of it spent assembling the KKT system (where the
  % kernels work; the rest is mostly the sparse solve).
  tolerance = 1e-10;
  iterations = 50;
  run.iterates = zeros(numel(w) + 1 + numel(lambda), 0);
  run.seconds = [];
  run.assemblySeconds = [];
  [r, K] = kktSystem(problem, L, w, T, lambda, plain);
  for it = 1:iterations
    if norm(r, inf) <= tolerance
      break;
    end
    started = tic;
    % Away from the solution W may be singular (it is zero at lambda = 0):
    % a proximal term, vanishing with the residual, keeps the step defined
    % and leaves the convergence quadratic.
    delta = min(1e-2, norm(r, inf));
    K(1:L.unknowns, 1:L.unknowns) = K(1:L.unknowns, 1:L.unknowns) + delta * speye(L.unknowns);
    step = -(K \ r);
    alpha = 1;
    assembly = 0;
    while true
      wTrial = w + alpha * reshape(step(1:4 * L.N), 4, L.N);
      TTrial = T + alpha * step(L.unknowns);
      lambdaTrial = lambda + alpha * step(L.unknowns + 1:end);
      assemblyStarted = tic;
      [rTrial, KTrial] = kktSystem(problem, L, wTrial, TTrial, lambdaTrial, plain);
      assembly = assembly + toc(assemblyStarted);
      if norm(rTrial) <= (1 - 1e-4 * alpha) * norm(r) || alpha < 1e-6
        break;
      end
      alpha = alpha / 2;
    end
    w = wTrial;  T = TTrial;  lambda = lambdaTrial;  r = rTrial;  K = KTrial;
    run.seconds(end + 1) = toc(started);
    run.assemblySeconds(end + 1) = assembly;
    run.iterates(:, end + 1) = [w(:); T; lambda];
  end
  run.w = w;  run.T = T;  run.lambda = lambda;
  run.residual = norm(r, inf);
  run.Z = w .* problem.scale;
end

function [w, lambda] = warmStart(coarse, tau, plain)
  % The coarse solution carried to a finer grid tau: each node takes the
  % values of the nearest coarse node, each interval the multipliers of the
  % nearest coarse interval (by midpoints); the boundary multipliers stay.
  coarseMid = (coarse.tau(1:end - 1) + coarse.tau(2:end)) / 2;
  mid = (tau(1:end - 1) + tau(2:end)) / 2;
  if plain.grids
    p = nearestPlain(coarse.tau, tau);
    q = nearestPlain(coarseMid, mid);
  else
    p = nearestNodeLookup(coarse.tau, tau);
    q = nearestNodeLookup(coarseMid, mid);
  end
  w = coarse.w(:, p);
  Lambda = reshape(coarse.lambda(1:end - 5), 3, []);
  lambda = [reshape(Lambda(:, q), [], 1); coarse.lambda(end - 4:end)];
end

function p = nearestPlain(g1, g2)
  % nearestNodeLookup(g1, g2) in plain code, for ascending grids: the node
  % at or before, or the next one when it is strictly nearer (ties go to
  % the lower node).
  below = interp1(g1, 1:numel(g1), g2, 'previous');
  below(g2 < g1(1)) = 1;
  below(g2 >= g1(end)) = numel(g1);
  above = min(below + 1, numel(g1));
  p = below + (abs(g1(above) - g2) < abs(g2 - g1(below)));
end

function runs = solveSequence(problem, sizes, plain)
  % Every grid in turn, the first from a straight slide, each next one
  % warm-started from the one before.
  runs = cell(1, numel(sizes));
  for n = 1:numel(sizes)
    tau = linspace(0, 1, sizes(n));
    L = collocationLayout(problem, tau);
    if n == 1
      % A straight line to the target, the speed growing evenly, and the
      % path turning evenly from straight down to level.
      Z = [problem.target * tau; 2 * sqrt(problem.gravity * problem.radius) * tau; pi / 2 * tau];
      w = Z ./ problem.scale;
      T = 1.2 * problem.optimalTime;
      lambda = zeros(L.constraints, 1);
    else
      [w, lambda] = warmStart(runs{n - 1}, tau, plain);
      T = runs{n - 1}.T;
    end
    run = newton(problem, L, w, T, lambda, plain);
    run.tau = tau;
    runs{n} = run;
  end
end

function checkPathsAgree(paths)
  % Fixed-order kernels give the plain code's results bit for bit; the page
  % products differ from plain matrix products by the BLAS's rounding only.
  reference = paths(1).runs;
  for p = 2:numel(paths)
    largest = 0;
    for n = 1:numel(reference)
      a = reference{n}.iterates;
      b = paths(p).runs{n}.iterates;
      if ~isequal(size(a), size(b))
        error('trajectory_optimisation: %s and %s take different iteration counts on grid %d', ...
              paths(1).name, paths(p).name, n);
      end
      difference = max([0, max(max(abs(a - b)))]) / max(1, max(max(abs(a))));
      largest = max(largest, difference);
      if paths(p).plain.pages && difference > 1e-9
        error('trajectory_optimisation: %s and %s iterates differ by %g on grid %d', ...
              paths(1).name, paths(p).name, difference, n);
      elseif ~paths(p).plain.pages && ~isequal(a, b)
        error('trajectory_optimisation: %s and %s iterates are not the same bits on grid %d', ...
              paths(1).name, paths(p).name, n);
      end
    end
    fprintf('iterates of %s and %s: largest relative difference %g\n', paths(1).name, paths(p).name, largest);
  end
end

function checkOptimum(problem, runs)
  % Every grid solved to the tolerance, and its final time within the
  % trapezoidal rule's error of T*, falling as 1/N^2.
  for n = 1:numel(runs)
    N = numel(runs{n}.tau);
    error_ = abs(runs{n}.T - problem.optimalTime);
    if runs{n}.residual > 1e-10 || error_ > 0.5 / (N - 1)^2
      error('trajectory_optimisation: %d nodes: KKT residual %g, T - T* = %g (at most %g expected)', ...
            N, runs{n}.residual, runs{n}.T - problem.optimalTime, 0.5 / (N - 1)^2);
    end
  end
end

function table = printTable(paths, sizes)
  % One row a grid and a path: iterations, objective, time per iteration
  % and the part of it that assembles the KKT system.
  table = struct('path', {}, 'nodes', {}, 'iterations', {}, 'objective', {}, ...
                 'secondsPerIteration', {}, 'assemblySecondsPerIteration', {});
  fprintf('%-8s %7s %10s %20s %16s %16s\n', 'path', 'nodes', 'iterations', 'objective T', ...
          'ms / iteration', 'of it assembly');
  for n = 1:numel(sizes)
    for p = 1:numel(paths)
      run = paths(p).runs{n};
      row = struct('path', paths(p).name, 'nodes', sizes(n), 'iterations', numel(run.seconds), ...
                   'objective', run.T, 'secondsPerIteration', mean(run.seconds), ...
                   'assemblySecondsPerIteration', mean(run.assemblySeconds));
      table(end + 1) = row;
      fprintf('%-8s %7d %10d %20.15f %16.2f %16.2f\n', row.path, row.nodes, row.iterations, ...
              row.objective, 1e3 * row.secondsPerIteration, 1e3 * row.assemblySecondsPerIteration);
    end
  end
  fprintf('T* = pi = %.15f\n', pi);
end

function drawPictures(problem, paths, sizes, folder)
  % The solution on the finest grid beside the exact cycloid, and the time
  % per iteration against the number of nodes for both paths.
  if ~exist(folder, 'dir')
    mkdir(folder);
  end
  writePicture(fullfile(folder, 'trajectory_solution.png'), [1100 460], @() drawSolution(problem, paths(1).runs{end}));
  writePicture(fullfile(folder, 'trajectory_time_per_iteration.png'), [720 480], @() drawTimes(paths, sizes));
end

function drawSolution(problem, run)
  R = problem.radius;
  phi = linspace(0, pi, 200);
  exactTime = phi * sqrt(R / problem.gravity);
  t = run.tau * run.T;
  every = max(1, round(numel(t) / 60));   % markers on about 60 nodes
  shown = [1:every:numel(t) - 1, numel(t)];
  subplot(1, 2, 1);
  plot(R * (phi - sin(phi)), R * (1 - cos(phi)), 'k-', 'linewidth', 1.5);
  hold on;
  plot(run.Z(1, shown), run.Z(2, shown), 'o', 'markersize', 4);
  hold off;
  set(gca, 'ydir', 'reverse', 'fontsize', 10);
  xlim([0, problem.target(1)]);  ylim([0, 1.25 * problem.target(2)]);
  xlabel('x');  ylabel('y (down)');
  title(sprintf('path: %d nodes, T = %.9f, T* = pi', numel(t), run.T));
  legend('cycloid (exact)', 'collocation', 'location', 'northeast');
  subplot(1, 2, 2);
  plot(exactTime, phi / 2, 'k-', exactTime, 2 * sqrt(problem.gravity * R) * sin(phi / 2), 'k--', 'linewidth', 1.5);
  hold on;
  plot(t(shown), run.Z(4, shown), 'o', t(shown), run.Z(3, shown), 's', 'markersize', 4);
  hold off;
  set(gca, 'fontsize', 10);
  xlim([0, run.T]);
  xlabel('t');
  title('control theta and speed v');
  legend('theta exact', 'v exact', 'theta', 'v', 'location', 'northwest');
end

function drawTimes(paths, sizes)
  perIteration = zeros(numel(paths), numel(sizes));
  assembly = zeros(numel(paths), numel(sizes));
  for p = 1:numel(paths)
    for n = 1:numel(sizes)
      perIteration(p, n) = 1e3 * mean(paths(p).runs{n}.seconds);
      assembly(p, n) = 1e3 * mean(paths(p).runs{n}.assemblySeconds);
    end
  end
  loglog(sizes, perIteration(1, :), 'b-o', sizes, perIteration(2, :), 'r-s', ...
         sizes, assembly(1, :), 'b--o', sizes, assembly(2, :), 'r--s', 'linewidth', 1.5);
  set(gca, 'fontsize', 10);
  xlim([sizes(1) / 1.5, sizes(end) * 1.5]);
  xlabel('nodes N');  ylabel('ms per Newton iteration');
  title(sprintf('plain / kernels at %d nodes: %.1f a whole iteration, %.1f the assembly', ...
                sizes(end), perIteration(2, end) / perIteration(1, end), assembly(2, end) / assembly(1, end)));
  legend('velmora kernels', 'plain code', 'kernels: assembly only', 'plain: assembly only', ...
         'location', 'northwest');
  grid on;
end

function writePicture(file, pixels, draw)
  % Draws into an invisible figure of the given size in pixels and writes
  % it as a PNG: the one place where Octave and MATLAB differ. Octave with
  % no display plots through gnuplot, whose pngcairo needs no Ghostscript.
  if exist('OCTAVE_VERSION', 'builtin')
    warning('off', 'Octave:gnuplot-graphics');
    warning('off', 'print:nogs');
    if isempty(getenv('DISPLAY'))
      graphics_toolkit('gnuplot');
    end
    format = '-dpngcairo';
  else
    format = '-dpng';
  end
  figureHandle = figure('visible', 'off', 'position', [0 0 pixels]);
  draw();
  print(figureHandle, file, format, '-r96');
  close(figureHandle);
end
