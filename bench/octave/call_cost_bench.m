% call_cost_bench.m: what a call of each plug-in costs in Octave beside what
% Octave itself costs for the same work, in one run.
%
%   OPENBLAS_NUM_THREADS=1 taskset -c <core> octave-cli --no-gui --norc --no-history \
%     --no-window-system -q bench/octave/call_cost_bench.m
%
% Floors, measured beside every call, the sides alternating in rounds so that
% a disturbance of the machine hits all of them:
% - trivialMex (<build>/bench/octave, built for this benchmark only): a MEX file
%   that makes one 1x1 double, called with the same inputs, so Octave's own
%   cost of a MEX call with those inputs;
% - for the in-place members, Octave's own copy of input 1 (x + 0): the
%   private copy the binding must make (their index lists hold one pair, so
%   the copy is the work); for the others, Octave's own creation of the
%   outputs' bytes (zeros), beside work of the plug-in's own.
% Each time is the best, over the rounds, of the mean of a loop of direct
% calls. Plug-ins from build/octave (or $VELMORA_OCTAVE_PLUGINS), trivialMex
% from bench/octave in the same build (or $VELMORA_TRIVIAL_MEX_DIR). Sizes
% 10^3 to 10^6 by default, or those in $VELMORA_BENCH_SIZES ("1e3 1e4"); 5
% rounds of loops of about 50 ms, or $VELMORA_BENCH_ROUNDS rounds of loops of
% about $VELMORA_BENCH_LOOP_SECONDS.
1;

function seconds = loopTime(code, calls)
  % Mean time of one call in a loop of `calls` direct calls of `code`.
  evalin("caller", sprintf("started__ = tic (); for k__ = 1:%d, %s; end, elapsed__ = toc (started__);", calls, code));
  seconds = evalin("caller", "elapsed__") / calls;
end

here = fileparts(mfilename("fullpath"));
addpath(here);
plugins = benchPlugins();
floorDir = getenv("VELMORA_TRIVIAL_MEX_DIR");
if (isempty(floorDir))
  % The build the plug-ins come from.
  pluginDir = getenv("VELMORA_OCTAVE_PLUGINS");
  if (isempty(pluginDir))
    pluginDir = fullfile(here, "..", "..", "build", "octave");
  end
  floorDir = fullfile(pluginDir, "..", "bench", "octave");
end
addpath(floorDir);
if (exist("trivialMex") != 3)
  error("call_cost_bench: trivialMex not found in %s (cmake --build build --target trivialMex)", floorDir);
end
floorFile = which("trivialMex");
rand("state", 1);  randn("state", 1);
sizes = str2num(getenv("VELMORA_BENCH_SIZES"));
if (isempty(sizes))
  sizes = [1e3 1e4 1e5 1e6];
end
rounds = str2double(getenv("VELMORA_BENCH_ROUNDS"));
if (isnan(rounds))
  rounds = 5;
end
loopSeconds = str2double(getenv("VELMORA_BENCH_LOOP_SECONDS"));
if (isnan(loopSeconds))
  loopSeconds = 0.05;
end
u1 = uint32(1);

% Every registered plug-in with a benchmark entry, with its smallest call and
% its calls on n elements, from its family's bench/octave/<family>Bench.m.
% Cases: name, elements, set-up code, call, outputs asked for, floor inputs,
% Octave's own work beside it ("" for none).
cases = cell(0, 7);
for k = 1:numel(plugins)
  cost = plugins(k).callCost;
  cases(end + 1, :) = {plugins(k).name, 1, cost.setup, cost.call, plugins(k).outputs, cost.floorInputs, ""};
end
for n = sizes
  for k = 1:numel(plugins)
    cost = plugins(k).callCost;
    sized = cost.at(n);
    [setup, work] = sized{:};
    cases(end + 1, :) = {plugins(k).name, n, setup, cost.call, plugins(k).outputs, cost.floorInputs, work};
  end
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
  % Enough calls for about loopSeconds (50 ms), at least 3: evaluating a loop
  % costs about a millisecond of its own, so a short loop of small calls
  % measures them slower than they are. Estimated from a loop of 20 calls,
  % then refined.
  calls = 20 * ones(1, numel(sides));
  for side = 1:numel(sides)
    for pass = 1:2
      calls(side) = max(3, min(100000, round(loopSeconds / max(loopTime(sides{side}, calls(side)), 1e-8))));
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
fprintf("rounds: %d, loops of about %g ms each; trivialMex from %s\n", rounds, 1e3 * loopSeconds, floorFile);
fprintf("floor = trivialMex with the same inputs; own = Octave's copy of input 1 (x + 0, in-place members)\n");
fprintf("or creation of the outputs (zeros, the others); ratio = plug-in / (floor + own)\n");
fprintf("| %-26s | %8s | %10s | %10s | %10s | %7s |\n", "plug-in", "elements", "plug-in", "floor", "own", "ratio");
fprintf("|%s|%s|%s|%s|%s|%s|\n", repmat("-", 1, 28), repmat("-", 1, 10), repmat("-", 1, 12), ...
        repmat("-", 1, 12), repmat("-", 1, 12), repmat("-", 1, 9));
names = {plugins.name};
for j = 1:numel(names)
  for i = find(strcmp(cases(:, 1), names{j}))'
    fprintf("| %-26s | %8d | %10.1f | %10.1f | %10.1f | %6.2fx |\n", cases{i, 1}, cases{i, 2}, ...
            1e6 * results(i, 1), 1e6 * results(i, 2), 1e6 * results(i, 3), ...
            results(i, 1) / (results(i, 2) + results(i, 3)));
  end
end
