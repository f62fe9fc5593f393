% nearestNodeLookup called from Octave code, in each of its builds: results,
% failures (with the identifier of the 64-bit Windows build, and none from the
% others), output counts, and random grids against min(abs(...)).
% pluginDir: the Octave plug-in directory (set by runOctaveTest).
builds = {
  % directory, identifier, tests ascent
  "",      "",                     true    % this platform's default build (macOS behaviour)
  "win64", "velmora:InvalidInput", false
  "win32", "",                     true
  "macos", "",                     true
};
prefix = "nearestNodeLookup: ";

for buildIndex = 1:rows(builds)
  [dir, id, testsAscent] = builds{buildIndex, :};
  if (! isempty(dir))
    addpath(fullfile(pluginDir, dir), "-begin");
  end
  clear nearestNodeLookup;
  build = ["build " dir];
  loaded = which("nearestNodeLookup");
  expectEqual(loaded, fullfile(pluginDir, dir, "nearestNodeLookup.mex"), [build ": the build called"]);

  %% Results: {what, grid 1, grid 2, positions, distances}
  results = {
    "worked example, row",      [0 1 2 3], [0.4 0.5 2.9],    [1 1 4], [0.4 0.5 abs(2.9 - 3)]
    "worked example, column",   [0; 1; 2; 3], [0.4; 0.5; 2.9], [1; 1; 4], [0.4; 0.5; abs(2.9 - 3)]
    "grid 1 a column, grid 2 a row", [0; 1; 2; 3], [0.4 0.5 2.9], [1 1 4], [0.4 0.5 abs(2.9 - 3)]
    "midway goes lower",        [0 1 2 3], 1.5,  2, 0.5
    "outside both ends",        [0 1 2 3], [-5 1.5 10], [1 2 4], [5 0.5 7]
    "single node",              5, [1 7], [1 1], [4 2]
    "equal rounded distances",  [0 1 2 1e17], 1e17, 1, 1e17
    "NaN in grid 2",            [0 1 2 3], [1.2 NaN 2.8], [2 2 4], [abs(1.2 - 1) NaN abs(2.8 - 3)]
    "NaN first in grid 1",      [NaN 1 2], [0.5 3], [1 1], [NaN NaN]
    "empty grid 2",             [0 1], zeros(1, 0), zeros(1, 0), zeros(1, 0)
    "empty column grid 2",      [0 1], zeros(0, 1), zeros(0, 1), zeros(0, 1)
  };
  if (! testsAscent)
    results(end + 1, :) = {"grid 2 backwards", [0 1 2 3], [2.9 0.4], [4 4], [abs(2.9 - 3) 2.6]};
  end
  for i = 1:rows(results)
    [what, g1, g2, positions, distances] = results{i, :};
    [p, d] = nearestNodeLookup(g1, g2);
    expectEqual(p, positions, [build ", " what ": positions"]);
    expectEqual(d, distances, [build ", " what ": distances"], 1e-15);
  end

  %% Failures: {what, inputs, outputs asked for, message}
  failures = {
    "one input",             {[0 1]}, 1, "nearestNode needs two input arguments."
    "three inputs, three outputs", {[0 1], 1, 2}, 3, "nearestNode needs two input arguments."
    "three outputs",         {[0 1], 1}, 3, "Too many output arguments."
    "input 1 single",        {single([0 1]), 1}, 1, "Input argument 1 must be of type double."
    "input 2 uint32",        {[0 1], uint32(1)}, 1, "Input argument 2 must be of type double."
    "both of another class", {int8(1), "a"}, 1, "Input argument 1 must be of type double."
    "input 1 a matrix",      {rand(2, 3), 1}, 1, "Input 1 must be a vector."
    "input 1 0x0",           {[], 1}, 1, "Input 1 must be a vector."
    "input 2 a matrix",      {[0 1], rand(2, 3)}, 1, "Input 2 must be a vector."
    "input 1 sparse",        {sparse([0 1]), 1}, 1, "Input 1 must be a full array, not sparse."
    "input 1 empty",         {zeros(1, 0), 1}, 1, "Input 1 must hold at least one node when input 2 is not empty."
  };
  ascent = {
    "input 1 repeats",       {[0 1 1 2], 1}, 1, "Input 1 must be strictly ascending."
    "input 2 backwards",     {[0 1 2 3], [2.9 0.4]}, 1, "Input 2 must be strictly ascending."
  };
  if (testsAscent)
    failures = [failures; ascent];
  else
    % The 64-bit Windows build runs the walk on grids in any order.
    [p, d] = nearestNodeLookup([0 1 1 2], 1);
    expectEqual([p, d], [2 0], [build ": a repeated node is accepted"]);
  end
  for i = 1:rows(failures)
    [what, in, outputs, message] = failures{i, :};
    expectError(@() nearestNodeLookup(in{:}), id, [prefix message], [build ", " what], outputs);
  end

  %% Output counts 0, 1 and 2.
  nearestNodeLookup([0 1 2], [0.2 1.9]);
  expectEqual(ans, [1 3], [build ": no output requested"]);
  p = nearestNodeLookup([0 1 2], [0.2 1.9]);
  expectEqual(p, [1 3], [build ": one output"]);
  [p, d] = nearestNodeLookup([0 1 2], [0.2 1.9]);
  expectEqual({p, d}, {[1 3], [0.2 abs(1.9 - 2)]}, [build ": two outputs"]);

  %% Random ascending grids against the nearest node found by min(abs(...)),
  %% which takes the first (lower) position of equal distances.
  for trial = 1:5
    g1 = unique(round(rand(1, randi(300)) * 1000) / 8);
    g2 = unique(round(rand(randi(300), 1) * 1200 - 100) / 16);
    [distances, positions] = min(abs(g2 - g1), [], 2);
    [p, d] = nearestNodeLookup(g1, g2);
    expectEqual(p, positions, sprintf("%s, random trial %d: positions", build, trial));
    expectEqual(d, distances, sprintf("%s, random trial %d: distances", build, trial));
  end

  if (! isempty(dir))
    rmpath(fullfile(pluginDir, dir));
  end
end
clear nearestNodeLookup;
