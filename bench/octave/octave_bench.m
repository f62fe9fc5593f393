% octave_bench.m: every plug-in against its Octave-native alternative, called
% from Octave code, side by side in one run.
%
%   OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc --no-history --no-window-system -q bench/octave/octave_bench.m
%
% Plug-ins from build/octave (or $VELMORA_OCTAVE_PLUGINS). Sizes are element
% counts (pairs, page stack elements, states x time steps, grid nodes), 10^3 to
% 10^6 by default, or those in $VELMORA_BENCH_SIZES ("1e3 1e4"). Each time is
% the fastest of several calls; the two sides alternate, so a disturbance of
% the machine hits both. Keep OPENBLAS_NUM_THREADS=1: Octave's BLAS then runs
% single-threaded for the plug-ins and for Octave's own products alike.
1;

function seconds = fastestCall(call, outputs, budget)
  % The fastest of repeated calls asking for `outputs` results, within about
  % `budget` seconds.
  seconds = Inf;
  spent = 0;
  calls = 0;
  while ((spent < budget && calls < 200) || calls < 3)
    started = tic();
    [result{1:outputs}] = call();
    elapsed = toc(started);
    seconds = min(seconds, elapsed);
    spent += elapsed;
    calls += 1;
  end
end

function [plugin, alternative] = sideBySide(pluginCall, alternativeCall, outputs)
  % Alternates the two sides in rounds; the fastest call of each.
  plugin = Inf;  alternative = Inf;
  for round = 1:5
    plugin = min(plugin, fastestCall(pluginCall, outputs, 0.1));
    alternative = min(alternative, fastestCall(alternativeCall, outputs, 0.1));
  end
end

function Y = congruenceLoop(H, J, n, b, m, P)
  % J(p)' * H(p, j) * J(p) page by page, block by block.
  Y = zeros(b * m, m, P);
  for p = 1:P
    Jp = J(:, :, p);
    for j = 1:b
      Y((j - 1) * m + (1:m), :, p) = Jp' * H((j - 1) * n + (1:n), :, p) * Jp;
    end
  end
end

function Y = premultiplyLoop(H, J, n, b, r, P)
  % J(p) * H(p, j) page by page, block by block.
  Y = zeros(b * r, n, P);
  for p = 1:P
    Jp = J(:, :, p);
    for j = 1:b
      Y((j - 1) * r + (1:r), :, p) = Jp * H((j - 1) * n + (1:n), :, p);
    end
  end
end

function [D, S] = trapezoidalVectorised(X, F, h)
  S = F(:, 2:end) + F(:, 1:end - 1);
  D = (X(:, 2:end) - X(:, 1:end - 1)) - S .* h;
end

function [position, distance] = nearestByInterp1(g1, g2)
  position = interp1(g1, 1:numel(g1), g2, "nearest", "extrap");
  distance = abs(g2 - g1(position));
end

pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
if (isempty(pluginDir))
  pluginDir = fullfile(fileparts(mfilename("fullpath")), "..", "..", "build", "octave");
end
addpath(pluginDir);
sizes = str2num(getenv("VELMORA_BENCH_SIZES"));
if (isempty(sizes))
  sizes = [1e3 1e4 1e5 1e6];
end
rand("state", 1);  randn("state", 1);
u = @uint32;
rowsOut = cell(0, 5);

for count = sizes
  % Index lists: `count` pairs into a target and sources of `count` elements.
  m = count;
  target = randn(m, 1);  source = randn(m, 1);  weights = randn(m, 1);
  J = randn(m, 1);  hv = randn(m, 1);
  a = randi(m, m, 1);  b = randi(m, m, 1);  c = randi(m, m, 1);
  ua = u(a);  ub = u(b);  uc = u(c);
  cases = {  % name, plug-in call, Octave's alternative, outputs asked for
    "scatterSum", @() scatterSum(target, ua, source, ub), ...
                  @() target + accumarray(a, source(b), [m 1])
    "scatterIncrement", @() scatterIncrement(target, ua), @() target + accumarray(a, 1, [m 1])
    "scatterDecrement", @() scatterDecrement(target, ua), @() target - accumarray(a, 1, [m 1])
    "scatterSumScaled", @() scatterSumScaled(target, ua, source, ub, weights), ...
                        @() target + accumarray(a, source(b) .* weights, [m 1])
    "scatterDeductProduct", @() scatterDeductProduct(target, ua, J, ub, hv, uc), ...
                            @() target - accumarray(a, hv(c) .* J(b), [m 1])
    "scatterDeductScaledProduct", @() scatterDeductScaledProduct(target, ua, J, ub, weights, hv, uc), ...
                                  @() target - accumarray(a, hv(c) .* J(b) .* weights, [m 1])
  };
  cases(:, 4) = {1};

  % Page stacks of `count` elements: two 3x3 blocks per page, 2-column multipliers.
  n = 3;  blocks = 2;  mp = 2;  rp = 2;
  P = max(1, round(count / (blocks * n * n)));
  H = randn(blocks * n, n, P);
  for j = 1:blocks
    rowsH = (j - 1) * n + (1:n);
    for p = 1:P
      H(rowsH, :, p) = H(rowsH, :, p) + H(rowsH, :, p)';
    end
  end
  K = randn(n, mp, P);  L = randn(rp, n, P);
  cases(end + 1, :) = {"pageCongruence", @() pageCongruence(H, K), @() congruenceLoop(H, K, n, blocks, mp, P), 1};
  cases(end + 1, :) = {"pagePremultiply", @() pagePremultiply(H, L), @() premultiplyLoop(H, L, n, blocks, rp, P), 1};

  % A trajectory of 4 states over count / 4 time steps.
  N = max(2, round(count / 4));
  X = randn(4, N);  F = randn(4, N);  h = rand(1, N - 1);
  cases(end + 1, :) = {"collocationResidual", @() collocationResidual(X, F, h), ...
                       @() trapezoidalVectorised(X, F, h), 2};

  % Two ascending grids of `count` nodes each.
  g1 = sort(rand(1, count)) * count;  g2 = sort(rand(1, count)) * count;
  cases(end + 1, :) = {"nearestNodeLookup", @() nearestNodeLookup(g1, g2), ...
                       @() nearestByInterp1(g1, g2), 2};

  for i = 1:rows(cases)
    [name, pluginCall, alternativeCall, outputs] = cases{i, :};
    % Both sides compute the same thing (to rounding; interp1 may round a tie up).
    p = cell(1, outputs);  q = cell(1, outputs);
    [p{:}] = pluginCall();  [q{:}] = alternativeCall();
    for k = 1:outputs
      if (! isequal(size(p{k}), size(q{k})) || max(abs(p{k}(:) - q{k}(:))) > 1e-9 * max(1, max(abs(q{k}(:)))))
        error("octave_bench: %s and its alternative disagree at %d elements", name, count);
      end
    end
    [pluginTime, alternativeTime] = sideBySide(pluginCall, alternativeCall, outputs);
    rowsOut(end + 1, :) = {name, count, pluginTime, alternativeTime, alternativeTime / pluginTime};
  end
end

fprintf("Octave %s, OPENBLAS_NUM_THREADS=%s, fastest call of each, in microseconds\n", ...
        OCTAVE_VERSION, getenv("OPENBLAS_NUM_THREADS"));
fprintf("| %-26s | %9s | %12s | %12s | %9s |\n", "plug-in", "elements", "plug-in", "Octave", "speed-up");
fprintf("|%s|%s|%s|%s|%s|\n", repmat("-", 1, 28), repmat("-", 1, 11), repmat("-", 1, 14), ...
        repmat("-", 1, 14), repmat("-", 1, 11));
[~, order] = sortrows([cellfun(@(s) find(strcmp(s, rowsOut(:, 1)), 1), rowsOut(:, 1)), cell2mat(rowsOut(:, 2))]);
for i = order'
  [name, count, pluginTime, alternativeTime, ratio] = rowsOut{i, :};
  fprintf("| %-26s | %9d | %12.1f | %12.1f | %8.1fx |\n", name, count, 1e6 * pluginTime, ...
          1e6 * alternativeTime, ratio);
end
