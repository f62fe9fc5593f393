function rows = gridsOutOfMemory()
  % rows = gridsOutOfMemory(): the nearest-node lookup's calls (its default
  % build, which raises its messages with no identifier) that run out of
  % memory in Octave, {plug-in, setup, headroom, call, identifier, message}
  % (outOfMemoryRows): each output of two 80 MB grids in turn, and a range
  % Octave cannot expand.
  grids = "g1 = cumsum(ones(1, 1e7)); g2 = g1 + 0.25;";
  rows = {
    "nearestNodeLookup", grids, 40 * 2^20, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
        "nearestNodeLookup: Output 1 (positions) could not be created: out of memory."
    "nearestNodeLookup", grids, 120 * 2^20, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
        "nearestNodeLookup: Output 2 (distances) could not be created: out of memory."
    "nearestNodeLookup", "r = 1:2^31; u = uint32(1);", 200 * 2^20, "nearestNodeLookup(r, 1)", "", ...
        "nearestNodeLookup: Input 1 could not be expanded into memory by the host."
  };
end
