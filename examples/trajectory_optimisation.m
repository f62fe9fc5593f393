function report = trajectory_optimisation(varargin)
  % report = trajectory_optimisation(name, value, ...): the fastest slide
  % (the brachistochrone) found by direct collocation, Newton's method on
  % the KKT system with exact second derivatives, with the velmora kernels
  % in every inner loop, and, as an option, the same solver with each kernel
  % call replaced by the plain Octave/MATLAB code written beside it.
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
  %                         solver's variables, J' * H * J at every node
  %   pagePremultiply       the dynamics' gradients in the solver's
  %                         variables: the Jacobian's node blocks and the
  %                         Hessian's mixed blocks (node variables against T)
  % and on every new grid (warmStart): nearestNodeLookup.
  %
  % The grids are solved from the coarsest to the finest, each one
  % warm-started from the one before it. For every path the example prints
  % the Newton iterations, the objective and the time per iteration at every
  % size; it fails (error) unless the optimum is reached and, with both
  % paths, unless they agree: the same iterates bit for bit when only the
  % page products come from the kernels, the page products within the
  % BLAS's rounding of the plain matrix products, and the same iteration
  % counts and optimum. It returns the printed table (a struct array) and,
  % with 'pictures', writes trajectory_solution.png (the finest grid's path,
  % control and speed beside the exact ones) and
  % trajectory_time_per_iteration.png into that folder.
  %
  % Options (all optional):
  %   'sizes'     node counts of the grids, ascending (default
  %               [26 101 401 1601 3201])
  %   'path'      'kernels', 'plain' (every kernel call replaced by its
  %               plain code), or 'both' (default): both, checked against
  %               each other
  %   'pictures'  folder for the PNG pictures, '' for none (default '')
  %   'plugins'   folder with the plug-ins. In MATLAB: the folder the
  %               release archive was unzipped into, unless it is on the
  %               path already. In Octave, by default: $VELMORA_OCTAVE_PLUGINS,
  %               else the plug-ins already on the path (pkg load velmora),
  %               else build/octave next to this folder.
  options = struct('sizes', [26 101 401 1601 3201], 'path', 'both', 'pictures', '', 'plugins', '');
  for k = 1:2:numel(varargin)
    if ~isfield(options, varargin{k})
      error('trajectory_optimisation: unknown option "%s"', varargin{k});
    end
    options.(varargin{k}) = varargin{k + 1};
  end
  usePlugins(options.plugins);

  problem = brachistochrone(1, 1);
  kernels = struct('name', 'kernels', 'plain', plainParts(false, false));
  plain = struct('name', 'plain', 'plain', plainParts(true, true));
  switch options.path
    case 'kernels'
      paths = kernels;
    case 'plain'
      paths = plain;
    case 'both'
      % A third run, plain code everywhere but the page products, must give
      % the kernels' iterates bit for bit.
      paths = [kernels, plain, struct('name', 'plain but pages', 'plain', plainParts(true, false))];
    otherwise
      error('trajectory_optimisation: "path" is ''kernels'', ''plain'' or ''both'', not "%s"', options.path);
  end
  for p = 1:numel(paths)
    paths(p).runs = solveSequence(problem, options.sizes, paths(p).plain);
  end

  if numel(paths) > 1
    checkSameBits(paths(1), paths(3));
    checkPageProducts(problem, paths(1).runs);
    checkSameIterates(paths(1), paths(2));
    paths = paths(1:2);
  end
  for p = 1:numel(paths)
    checkOptimum(problem, paths(p).runs);
  end
  report = printTable(paths, options.sizes);
  if ~isempty(options.pictures)
    drawPictures(problem, paths, options.sizes, options.pictures);
  end
end

function plain = plainParts(others, pages)
  % Which kernel calls the plain code replaces: those of the page products
  % when pages is true, those of every other family when others is true.
  plain = struct('collocation', others, 'scatter', others, 'grids', others, 'pages', pages);
end

function usePlugins(folder)
  % Puts the plug-ins on the path, or finds them there already: a MEX file
  % on the path is what exist(name, 'file') calls 3, in MATLAB and Octave
  % alike, whatever its extension.
  if isempty(folder)
    folder = getenv('VELMORA_OCTAVE_PLUGINS');
  end
  if isempty(folder) && exist('collocationResidual', 'file') ~= 3
    candidate = fullfile(fileparts(mfilename('fullpath')), '..', 'build', 'octave');
    if exist(candidate, 'dir')
      folder = candidate;
    end
  end
  if ~isempty(folder)
    addpath(folder);
  end
  if exist('collocationResidual', 'file') ~= 3
    error(['trajectory_optimisation: no velmora plug-ins found (give "plugins": the release ', ...
           'archive''s folder in MATLAB; in Octave build first or pkg load velmora)']);
  end
end

function problem = brachistochrone(gravity, radius)
  % The problem's data, its optimum, and the scale of each node variable
  % (x, y, v, theta): z ./ scale is of order 1.
  problem.gravity = gravity;
  problem.radius = radius;
  problem.target = [pi * radius; 2 * radius];
  problem.optimalTime = pi * sqrt(radius / gravity);
  problem.scale = [pi * radius; 2 * radius; 2 * sqrt(gravity * radius); pi / 2];
end

function [F, FJ, FH] = dynamics(problem, Z)
  % The right-hand side f(z) at every node (columns of Z = [x; y; v; theta])
  % and its derivatives, node by node:
  %   F   3-by-N        f_i(z_k)
  %   FJ  3-by-4-by-N   df_i/dz_j at node k
  %   FH  12-by-4-by-N  three 4-by-4 blocks a page: the Hessian of f_i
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
end

function L = collocationLayout(problem, tau)
  % Everything about a grid of normalised times tau (0 ... 1) that stays the
  % same from one iteration to the next: the solver's variables, the
  % sparsity patterns of the constraint Jacobian and of the Hessian of the
  % Lagrangian, and the uint32 lists that say where each value comes from
  % and where it goes.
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

  % The solver's variables w: z = J(k) * w at node k, J(k) = R(k) * diag(s),
  % scaled to order 1 and turned by a reflection R(k) = I - 2 q q' / (q' q)
  % that changes along the grid. R(k) is orthogonal and symmetric, so J(k)
  % is as well conditioned as the scaling alone (w = diag(1 ./ s) * R(k) * z)
  % and the optimum is the same; every variable of w moves all four of z,
  % so the derivatives in w are full 4-by-4 products.
  L.R = zeros(4, 4, N);
  for k = 1:N
    q = [1 + cos(pi * L.tau(k)); 1 + sin(pi * L.tau(k)); 1; 1];
    L.R(:, :, k) = eye(4) - (2 / (q' * q)) * (q * q');
  end
  L.J = L.R .* s';
  L.Jinverse = L.R ./ s;

  % Jacobian. Defect (i, k) against node variable (j, node), node = k or
  % k + 1: dD/dw = -/+ J(node)(1:3, :) - h(k) * df(z_node) * J(node), where
  % df * J = P * diag(s) with P = df * R (pageGradients).
  [i, j, k] = ndgrid(1:3, 1:4, 1:N - 1);
  rows = [];  cols = [];  base = [];  source = [];  step = [];  weight = [];
  for side = [0 1]
    node = k + side;
    rows = [rows; (k(:) - 1) * 3 + i(:)];
    cols = [cols; (node(:) - 1) * 4 + j(:)];
    base = [base; (2 * side - 1) * L.J(i(:) + (j(:) - 1) * 4 + (node(:) - 1) * 16)];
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
  % The boundary conditions, constant: rows of J(1) and J(N).
  [i, j] = ndgrid(1:3, 1:4);
  rows = [rows; 3 * (N - 1) + i(:)];
  cols = [cols; j(:)];
  base = [base; reshape(L.J(1:3, :, 1), [], 1)];
  [i, j] = ndgrid(1:2, 1:4);
  rows = [rows; 3 * (N - 1) + 3 + i(:)];
  cols = [cols; (N - 1) * 4 + j(:)];
  base = [base; reshape(L.J(1:2, :, N), [], 1)];
  L.jacRows = rows;  L.jacCols = cols;  L.jacBase = base;

  % Hessian of the Lagrangian, lower triangle. Node k's 4-by-4 block sums
  % -nu(i, k) * Y(k, i) over the three dynamics components i (Y the Hessian
  % of f_i in w); the row of T against node variable j sums
  % -omega(i, k) * P(k)(i, j) * s(j) (the second derivative of T * f_i in
  % w_j and T). One column of each list per component: a position is named
  % once in a column.
  [a, b] = ndgrid(1:4, 1:4);
  inLowerTriangle = a >= b;
  a = a(inLowerTriangle);  b = b(inLowerTriangle);
  [pair, k] = ndgrid(1:numel(a), 1:N);
  L.hesRows = [(k(:) - 1) * 4 + a(pair(:)); repmat(T, 4 * N, 1)];
  L.hesCols = [(k(:) - 1) * 4 + b(pair(:)); (1:4 * N)'];
  L.hesNode = uint32(repmat((1:numel(pair))', 1, 3));
  L.hesNodeSource = zeros(numel(pair), 3, 'uint32');
  L.hesNodeWeight = zeros(numel(pair), 3, 'uint32');
  [j, k4] = ndgrid(1:4, 1:N);
  L.hesMixed = uint32(repmat(numel(pair) + (1:4 * N)', 1, 3));
  L.hesMixedSource = zeros(4 * N, 3, 'uint32');
  L.hesMixedWeight = zeros(4 * N, 3, 'uint32');
  L.hesMixedScale = s(j(:));
  for i = 1:3
    L.hesNodeSource(:, i) = u((i - 1) * 4 + a(pair(:)) + (b(pair(:)) - 1) * 12 + (k(:) - 1) * 48);
    L.hesNodeWeight(:, i) = u(i + (k(:) - 1) * 3);
    L.hesMixedSource(:, i) = u(i + (j(:) - 1) * 3 + (k4(:) - 1) * 12);
    L.hesMixedWeight(:, i) = u(i + (k4(:) - 1) * 3);
  end
end

function Z = toPhysical(L, w)
  % z = J(k) * w(:, k) at every node k.
  Z = reshape(sum(L.J .* reshape(w, 1, 4, L.N), 2), 4, L.N);
end

function w = toSolver(L, Z)
  % w = diag(1 ./ s) * R(k) * z(:, k) at every node k.
  w = reshape(sum(L.Jinverse .* reshape(Z, 1, 4, L.N), 2), 4, L.N);
end

function [Y, P] = pageProducts(L, FH, FJ, plain)
  % The dynamics' derivatives carried into the solver's variables, one page
  % a node: the Hessians Y(k, i) = J(k)' * FH(k, i) * J(k), and the
  % gradients' part P(k) = FJ(k) * R(k) (df/dw = P * diag(s)).
  if plain
    Y = zeros(12, 4, L.N);
    P = zeros(3, 4, L.N);
    for k = 1:L.N
      J = L.J(:, :, k);
      for i = 1:3
        rows = (i - 1) * 4 + (1:4);
        H = FH(rows, :, k);
        H = tril(H) + tril(H, -1)';   % only the lower triangle counts
        Y(rows, :, k) = J' * H * J;
      end
      P(:, :, k) = FJ(:, :, k) * L.R(:, :, k);   % R(k) is symmetric
    end
  else
    Y = pageCongruence(FH, L.J);
    P = pagePremultiply(L.R, FJ);
  end
end

function [r, K] = kktSystem(problem, L, w, T, lambda, plain)
  % The residual r = [grad T + A' * lambda; c] of the KKT conditions and
  % the KKT matrix K = [W A'; A 0] at unknowns (w, T) and multipliers lambda.
  N = L.N;
  Z = toPhysical(L, w);
  [F, FJ, FH] = dynamics(problem, Z);
  [Y, P] = pageProducts(L, FH, FJ, plain.pages);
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

  % Jacobian values: the constant part, minus h(k) * P * s, plus the
  % column of T. Every position is named once in each list.
  a = L.jacBase;
  if plain.scatter
    a(L.jacF) = a(L.jacF) - (h(L.jacFStep) .* P(L.jacFSource)) .* L.jacFWeight;
    a(L.jacT) = a(L.jacT) + S(L.jacTSource) .* L.jacTWeight;
  else
    a = scatterDeductScaledProduct(a, L.jacF, P, L.jacFSource, L.jacFWeight, h, L.jacFStep);
    a = scatterSumScaled(a, L.jacT, S, L.jacTSource, L.jacTWeight);
  end
  A = sparse(L.jacRows, L.jacCols, a, L.constraints, L.unknowns);

  % Node k's derivatives enter the defects of intervals k-1 and k: their
  % multipliers, weighted by the steps (nu) and by dh/dT (omega).
  Lambda = reshape(lambda(1:3 * (N - 1)), 3, N - 1);
  nu = [Lambda .* h', zeros(3, 1)] + [zeros(3, 1), Lambda .* h'];
  omega = [Lambda .* (L.dtau / 2), zeros(3, 1)] + [zeros(3, 1), Lambda .* (L.dtau / 2)];

  % Hessian values, lower triangle: one pass per dynamics component.
  v = zeros(numel(L.hesRows), 1);
  if plain.scatter
    for i = 1:3
      v(L.hesNode(:, i)) = v(L.hesNode(:, i)) - nu(L.hesNodeWeight(:, i)) .* Y(L.hesNodeSource(:, i));
      v(L.hesMixed(:, i)) = v(L.hesMixed(:, i)) ...
          - (omega(L.hesMixedWeight(:, i)) .* P(L.hesMixedSource(:, i))) .* L.hesMixedScale;
    end
  else
    v = scatterDeductProduct(v, L.hesNode, Y, L.hesNodeSource, nu, L.hesNodeWeight);
    for i = 1:3
      v = scatterDeductScaledProduct(v, L.hesMixed(:, i), P, L.hesMixedSource(:, i), ...
                                     L.hesMixedScale, omega, L.hesMixedWeight(:, i));
    end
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
  run.Z = toPhysical(L, w);
end

function [w, lambda] = warmStart(coarse, L, plain)
  % The coarse solution carried to a finer grid: each node takes the
  % physical values z of the nearest coarse node, in the fine grid's
  % variables, each interval the multipliers of the nearest coarse interval
  % (by midpoints); the boundary multipliers stay.
  tau = L.tau;
  coarseMid = (coarse.tau(1:end - 1) + coarse.tau(2:end)) / 2;
  mid = (tau(1:end - 1) + tau(2:end)) / 2;
  if plain.grids
    p = nearestPlain(coarse.tau, tau);
    q = nearestPlain(coarseMid, mid);
  else
    p = nearestNodeLookup(coarse.tau, tau);
    q = nearestNodeLookup(coarseMid, mid);
  end
  w = toSolver(L, coarse.Z(:, p));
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
      w = toSolver(L, Z);
      T = 1.2 * problem.optimalTime;
      lambda = zeros(L.constraints, 1);
    else
      [w, lambda] = warmStart(runs{n - 1}, L, plain);
      T = runs{n - 1}.T;
    end
    run = newton(problem, L, w, T, lambda, plain);
    run.tau = tau;
    run.layout = L;
    runs{n} = run;
  end
end

function checkSameBits(kernels, other)
  % Fixed-order kernels give the plain code's results bit for bit.
  for n = 1:numel(kernels.runs)
    if ~isequal(kernels.runs{n}.iterates, other.runs{n}.iterates)
      error('trajectory_optimisation: %s and %s iterates are not the same bits on grid %d', ...
            kernels.name, other.name, n);
    end
  end
  fprintf('iterates of %s and %s: the same bits\n', kernels.name, other.name);
end

function checkPageProducts(problem, runs)
  % At every iterate, the page products of the kernels and the plain
  % matrix products, computed from the same operands, differ by the BLAS's
  % rounding only: each is within gamma_n * |J'| * |H| * |J| of the exact
  % product twice over (n = 4 terms a sum, gamma_n about n * eps / 2), so
  % the two are within 2 * n * eps of those magnitudes of each other.
  largest = 0;
  for n = 1:numel(runs)
    L = runs{n}.layout;
    magnitudes = L;
    magnitudes.J = abs(L.J);
    magnitudes.R = abs(L.R);
    for it = 1:size(runs{n}.iterates, 2)
      w = reshape(runs{n}.iterates(1:4 * L.N, it), 4, L.N);
      [~, FJ, FH] = dynamics(problem, toPhysical(L, w));
      [Y, P] = pageProducts(L, FH, FJ, false);
      [plainY, plainP] = pageProducts(L, FH, FJ, true);
      [bound, boundP] = pageProducts(magnitudes, abs(FH), abs(FJ), true);
      difference = [abs(Y(:) - plainY(:)); abs(P(:) - plainP(:))];
      bound = [bound(:); boundP(:)];
      if any(difference > 2 * 4 * eps * bound)
        [excess, where] = max(difference ./ bound);
        error('trajectory_optimisation: page products and plain products differ by %g times their magnitude %g on grid %d', ...
              excess, bound(where), n);
      end
      largest = max([largest; difference(bound > 0) ./ bound(bound > 0)]);
    end
  end
  fprintf('page products of the kernels and plain products: largest difference %g of |J''|*|H|*|J| (at most %g)\n', ...
          largest, 2 * 4 * eps);
end

function checkSameIterates(kernels, plain)
  % With plain page products the iterates follow the kernels' within the
  % rounding carried through the Newton steps, in as many iterations.
  largest = 0;
  for n = 1:numel(kernels.runs)
    a = kernels.runs{n}.iterates;
    b = plain.runs{n}.iterates;
    if ~isequal(size(a), size(b))
      error('trajectory_optimisation: %s and %s take different iteration counts on grid %d', ...
            kernels.name, plain.name, n);
    end
    difference = max([0, max(max(abs(a - b)))]) / max(1, max(max(abs(a))));
    if difference > 1e-9
      error('trajectory_optimisation: %s and %s iterates differ by %g on grid %d', ...
            kernels.name, plain.name, difference, n);
    end
    largest = max(largest, difference);
  end
  fprintf('iterates of %s and %s: largest relative difference %g\n', kernels.name, plain.name, largest);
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

function rows = printTable(paths, sizes)
  % One row a grid and a path: iterations, objective, time per iteration
  % and the part of it that assembles the KKT system.
  rows = struct('path', {}, 'nodes', {}, 'iterations', {}, 'objective', {}, ...
                 'secondsPerIteration', {}, 'assemblySecondsPerIteration', {});
  fprintf('%-8s %7s %10s %20s %16s %16s\n', 'path', 'nodes', 'iterations', 'objective T', ...
          'ms / iteration', 'of it assembly');
  for n = 1:numel(sizes)
    for p = 1:numel(paths)
      run = paths(p).runs{n};
      row = struct('path', paths(p).name, 'nodes', sizes(n), 'iterations', numel(run.seconds), ...
                   'objective', run.T, 'secondsPerIteration', mean(run.seconds), ...
                   'assemblySecondsPerIteration', mean(run.assemblySeconds));
      rows(end + 1) = row;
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
  % A whole iteration (solid) and its assembly (dashed), a colour and a
  % marker a path.
  colours = 'br';
  markers = 'os';
  names = struct('kernels', 'velmora kernels', 'plain', 'plain code');
  perIteration = zeros(numel(paths), numel(sizes));
  assembly = zeros(numel(paths), numel(sizes));
  labels = {};
  for p = 1:numel(paths)
    for n = 1:numel(sizes)
      perIteration(p, n) = 1e3 * mean(paths(p).runs{n}.seconds);
      assembly(p, n) = 1e3 * mean(paths(p).runs{n}.assemblySeconds);
    end
    style = [colours(p) markers(p)];
    loglog(sizes, perIteration(p, :), [style '-'], sizes, assembly(p, :), [style '--'], ...
           'linewidth', 1.5);
    hold on;
    labels = [labels, {names.(paths(p).name), [paths(p).name ': assembly only']}];
  end
  hold off;
  set(gca, 'fontsize', 10);
  xlim([sizes(1) / 1.5, sizes(end) * 1.5]);
  xlabel('nodes N');  ylabel('ms per Newton iteration');
  if numel(paths) == 2
    title(sprintf('plain / kernels at %d nodes: %.1f a whole iteration, %.1f the assembly', ...
                  sizes(end), perIteration(2, end) / perIteration(1, end), assembly(2, end) / assembly(1, end)));
  else
    title(sprintf('%s: time per Newton iteration', names.(paths(1).name)));
  end
  legend(labels{:}, 'location', 'northwest');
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
