function table = gridsTable()
  % table = gridsTable(): the nearest-node lookup of the default build as the
  % cross-cutting Octave tests and the Octave benchmarks see it (the fields
  % are those pluginEntries describes). The default build raises its messages
  % with no identifier, and tests an input's class before its data.
  table.name = "nearestNodeLookup";
  table.outputs = 2;
  table.tooManyOutputs = {"", "nearestNodeLookup: Too many output arguments."};
  table.valid = {[0 1 2 3], [0.4 0.5 2.9]};
  table.identifiers = {""};
  table.refusal = [];
  table.emptyUpdate = [];
  % Two ascending grids of n nodes; two outputs of n.
  table.callCost = struct("setup", "g1 = 1; g2 = 1;", "call", "nearestNodeLookup(g1, g2)", "floorInputs", "g1, g2", ...
                          "at", @(n) {sprintf("g1 = sort(rand(1, %d)); g2 = sort(rand(1, %d));", n, n), ...
                                      sprintf("zeros(1, %d); zeros(1, %d)", n, n)});
  table.sideBySide = @gridSides;
  table.benchRank = 1;
  % Each output of two 80 MB grids in turn, and a range Octave cannot expand.
  grids = "g1 = cumsum(ones(1, 1e7)); g2 = g1 + 0.25;";
  table.outOfMemory = {
    grids, 40 * 2^20, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
        "nearestNodeLookup: Output 1 (positions) could not be created: out of memory."
    grids, 120 * 2^20, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
        "nearestNodeLookup: Output 2 (distances) could not be created: out of memory."
    "r = 1:2^31; u = uint32(1);", 200 * 2^20, "nearestNodeLookup(r, 1)", "", ...
        "nearestNodeLookup: Input 1 could not be expanded into memory by the host."
  };
end

function sides = gridSides(count)
  % Two ascending grids of `count` nodes each.
  g1 = sort(rand(1, count)) * count;  g2 = sort(rand(1, count)) * count;
  sides = {@() nearestNodeLookup(g1, g2), @() nearestByInterp1(g1, g2)};
end

function [position, distance] = nearestByInterp1(g1, g2)
  position = interp1(g1, 1:numel(g1), g2, "nearest", "extrap");
  distance = abs(g2 - g1(position));
end
