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

addpath(fileparts(mfilename("fullpath")));
plugins = benchPlugins();
sizes = str2num(getenv("VELMORA_BENCH_SIZES"));
if (isempty(sizes))
  sizes = [1e3 1e4 1e5 1e6];
end
% Every registered plug-in with a benchmark entry, with its maker of the two
% sides, from its family's bench/octave/<family>Bench.m; within a family in
% the order of the entries' benchRank.
family = cellfun(@(f) find(strcmp(f, {plugins.family}), 1), {plugins.family});
[~, order] = sortrows([family', [plugins.benchRank]', (1:numel(plugins))']);
plugins = plugins(order);
rand("state", 1);  randn("state", 1);
rowsOut = cell(0, 5);

for count = sizes
  for k = 1:numel(plugins)
    % The two sides' inputs are made for each plug-in in turn, and let go
    % before the next.
    name = plugins(k).name;
    outputs = plugins(k).outputs;
    sides = plugins(k).sideBySide(count);
    [pluginCall, alternativeCall] = sides{:};
    % Both sides compute the same thing (to rounding; interp1 may round a tie up).
    p = cell(1, outputs);  q = cell(1, outputs);
    [p{:}] = pluginCall();  [q{:}] = alternativeCall();
    for i = 1:outputs
      if (! isequal(size(p{i}), size(q{i})) || max(abs(p{i}(:) - q{i}(:))) > 1e-9 * max(1, max(abs(q{i}(:)))))
        error("octave_bench: %s and its alternative disagree at %d elements", name, count);
      end
    end
    [pluginTime, alternativeTime] = sideBySide(pluginCall, alternativeCall, outputs);
    rowsOut(end + 1, :) = {name, count, pluginTime, alternativeTime, alternativeTime / pluginTime};
    clear sides pluginCall alternativeCall p q;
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
