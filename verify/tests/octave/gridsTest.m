% nearestNodeLookup called from Octave code, in each of its builds: ans set by
% a call that asks for no output, and random grids against min(abs(...)). Its
% results and refusals on set calls are the lookup's cases (caseTable, run by
% casesTest).
% pluginDir: the Octave plug-in directory (set by runOctaveTest).
% Every registered build of the lookup, by its folder ("." for the default).
registered = registeredPlugins();
builds = {registered(strcmp({registered.name}, "nearestNodeLookup")).folder};
builds(strcmp(builds, ".")) = {""};
if (! any(strcmp(builds, "")))
  error("velmoraTest:registry", "no default build of nearestNodeLookup is registered");
end

for buildIndex = 1:numel(builds)
  dir = builds{buildIndex};
  if (! isempty(dir))
    addpath(fullfile(pluginDir, dir), "-begin");
  end
  clear nearestNodeLookup;
  build = ["build " dir];
  loaded = which("nearestNodeLookup");
  expectEqual(loaded, fullfile(pluginDir, dir, "nearestNodeLookup.mex"), [build ": the build called"]);

  %% A call asking for no output sets ans to the positions.
  nearestNodeLookup([0 1 2], [0.2 1.9]);
  expectEqual(ans, [1 3], [build ": no output requested"]);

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
