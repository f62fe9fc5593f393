% call_cost_bench.m: what a call of each plug-in costs in Octave beside what
% Octave itself costs for the same work, in one run.
%
%   OPENBLAS_NUM_THREADS=1 taskset -c 11 octave-cli --no-gui --norc --no-history \
%     --no-window-system -q bench/octave/call_cost_bench.m
%
% Floors, measured beside every call, the sides alternating in rounds so that
% a disturbance of the machine hits all of them:
% - trivialMex (build/bench/octave, built for this benchmark only): a MEX file
%   that makes one 1x1 double, called with the same inputs, so Octave's own
%   cost of a MEX call with those inputs;
% - for the in-place members, Octave's own copy of input 1 (x + 0): the
%   private copy the binding must make (their index lists hold one pair, so
%   the copy is the work); for the others, Octave's own creation of the
%   outputs' bytes (zeros), beside work of the plug-in's own.
% Each time is the best, over the rounds, of the mean of a loop of direct
% calls. Plug-ins from build/octave (or $VELMORA_OCTAVE_PLUGINS), trivialMex
% from build/bench/octave (or $VELMORA_TRIVIAL_MEX_DIR).
1;

function seconds = loopTime(code, calls)
  % Mean time of one call in a loop of `calls` direct calls of `code`.
  evalin("caller", sprintf("started__ = tic (); for k__ = 1:%d, %s; end, elapsed__ = toc (started__);", calls, code));
  seconds = evalin("caller", "elapsed__") / calls;
end

here = fileparts(mfilename("fullpath"));
pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
if (isempty(pluginDir))
  pluginDir = fullfile(here, "..", "..", "build", "octave");
end
floorDir = getenv("VELMORA_TRIVIAL_MEX_DIR");
if (isempty(floorDir))
  floorDir = fullfile(here, "..", "..", "build", "bench", "octave");
end
addpath(pluginDir);
addpath(floorDir);
if (exist("trivialMex") != 3)
  error("call_cost_bench: trivialMex not found in %s (cmake --build build --target trivialMex)", floorDir);
end
rand("state", 1);  randn("state", 1);
rounds = 5;
u1 = uint32(1);

% Cases: name, elements, set-up code, call, outputs asked for, floor inputs,
% Octave's own work beside it ("" for none).
cases = cell(0, 7);
smallest = {
  "scatterSum",                 "t = 1; s = 1;", "scatterSum(t, u1, s, u1)", 1, "t, u1, s, u1"
  "scatterIncrement",           "t = 1;", "scatterIncrement(t, u1)", 1, "t, u1"
  "scatterDecrement",           "t = 1;", "scatterDecrement(t, u1)", 1, "t, u1"
  "scatterSumScaled",           "t = 1; s = 1; w = 1;", "scatterSumScaled(t, u1, s, u1, w)", 1, "t, u1, s, u1, w"
  "scatterDeductProduct",       "t = 1; s = 1; w = 1;", "scatterDeductProduct(t, u1, s, u1, w, u1)", 1, "t, u1, s, u1, w, u1"
  "scatterDeductScaledProduct", "t = 1; s = 1; w = 1;", "scatterDeductScaledProduct(t, u1, s, u1, w, w, u1)", 1, "t, u1, s, u1, w, w, u1"
  "pagePremultiply",            "H = 1; J = 1;", "pagePremultiply(H, J)", 1, "H, J"
  "pageCongruence",             "H = 1; J = 1;", "pageCongruence(H, J)", 1, "H, J"
  "collocationResidual",        "X = [0 1]; F = [1 2]; h = 0.5;", "collocationResidual(X, F, h)", 2, "X, F, h"
  "nearestNodeLookup",          "g1 = 1; g2 = 1;", "nearestNodeLookup(g1, g2)", 2, "g1, g2"
};
for i = 1:rows(smallest)
  cases(end + 1, :) = {smallest{i, 1}, 1, smallest{i, 2}, smallest{i, 3}, smallest{i, 4}, smallest{i, 5}, ""};
end
for n = [1e3 1e4 1e5 1e6]
  % In-place members: a target of n elements, one pair; their work is the copy.
  inPlace = sprintf("t = randn(%d, 1); s = 1; w = 1;", n);
  for i = 1:6
    cases(end + 1, :) = {smallest{i, 1}, n, inPlace, smallest{i, 3}, 1, smallest{i, 5}, "t + 0"};
  end
  % Page stacks of n elements (2x2 pages), multipliers 2x2 per page.
  P = n / 4;
  pages = sprintf("H = randn(2, 2, %d); H = H + permute(H, [2 1 3]); J = randn(2, 2, %d);", P, P);
  cases(end + 1, :) = {"pagePremultiply", n, pages, "pagePremultiply(H, J)", 1, "H, J", sprintf("zeros(2, 2, %d)", P)};
  cases(end + 1, :) = {"pageCongruence", n, pages, "pageCongruence(H, J)", 1, "H, J", sprintf("zeros(2, 2, %d)", P)};
  % 4 states over n / 4 time steps; two outputs of 4 x (n / 4 - 1).
  N = n / 4;
  cases(end + 1, :) = {"collocationResidual", n, sprintf("X = randn(4, %d); F = randn(4, %d); h = rand(1, %d);", N, N, N - 1), ...
                       "collocationResidual(X, F, h)", 2, "X, F, h", sprintf("zeros(4, %d); zeros(4, %d)", N - 1, N - 1)};
  % Two ascending grids of n nodes; two outputs of n.
  cases(end + 1, :) = {"nearestNodeLookup", n, sprintf("g1 = sort(rand(1, %d)); g2 = sort(rand(1, %d));", n, n), ...
                       "nearestNodeLookup(g1, g2)", 2, "g1, g2", sprintf("zeros(1, %d); zeros(1, %d)", n, n)};
end

results = zeros(rows(cases), 3);  % plug-in, trivial MEX, Octave's own work
for i = 1:rows(cases)
  [name, n, setup, call, outputs, floorInputs, work] = cases{i, :};
  eval(setup);
  if (outputs == 2)
    pluginCode = ["[o1__, o2__] = " call];
  else
    pluginCode = ["o1__ = " call];
  end
  floorCode = ["o1__ = trivialMex(" floorInputs ")"];
  sides = {pluginCode, floorCode};
  if (! isempty(work))
    sides{3} = ["o1__ = " strrep(work, "; ", "; o2__ = ")];
  end
  % Enough calls for about 50 ms, at least 3: evaluating a loop costs about a
  % millisecond of its own, so a short loop of small calls measures them
  % slower than they are. Estimated from a loop of 20 calls, then refined.
  calls = 20 * ones(1, numel(sides));
  for side = 1:numel(sides)
    for pass = 1:2
      calls(side) = max(3, min(100000, round(0.05 / max(loopTime(sides{side}, calls(side)), 1e-8))));
    end
  end
  best = Inf(1, 3);
  for pass = 0:rounds  % pass 0 warms up (the first loops of a call measure slow)
    for side = 1:numel(sides)
      seconds = loopTime(sides{side}, calls(side));
      if (pass > 0)
        best(side) = min(best(side), seconds);
      end
    end
  end
  if (isempty(work))
    best(3) = 0;
  end
  results(i, :) = best;
end

fprintf("Octave %s, OPENBLAS_NUM_THREADS=%s; best mean of a loop of direct calls, in microseconds\n", ...
        OCTAVE_VERSION, getenv("OPENBLAS_NUM_THREADS"));
fprintf("floor = trivialMex with the same inputs; own = Octave's copy of input 1 (x + 0, in-place members)\n");
fprintf("or creation of the outputs (zeros, the others); ratio = plug-in / (floor + own)\n");
fprintf("| %-26s | %8s | %10s | %10s | %10s | %7s |\n", "plug-in", "elements", "plug-in", "floor", "own", "ratio");
fprintf("|%s|%s|%s|%s|%s|%s|\n", repmat("-", 1, 28), repmat("-", 1, 10), repmat("-", 1, 12), ...
        repmat("-", 1, 12), repmat("-", 1, 12), repmat("-", 1, 9));
names = smallest(:, 1);
for j = 1:numel(names)
  for i = find(strcmp(cases(:, 1), names{j}))'
    fprintf("| %-26s | %8d | %10.1f | %10.1f | %10.1f | %6.2fx |\n", cases{i, 1}, cases{i, 2}, ...
            1e6 * results(i, 1), 1e6 * results(i, 2), 1e6 * results(i, 3), ...
            results(i, 1) / (results(i, 2) + results(i, 3)));
  end
end
