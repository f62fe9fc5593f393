function table = gridsBench()
  % table = gridsBench(): the nearest-node lookup as the Octave benchmarks
  % measure it (the fields are those benchPlugins describes). Two ascending
  % grids of n nodes; two outputs of n.
  table.name = "nearestNodeLookup";
  table.callCost = struct("setup", "g1 = 1; g2 = 1;", "call", "nearestNodeLookup(g1, g2)", "floorInputs", "g1, g2", ...
                          "at", @(n) {sprintf("g1 = sort(rand(1, %d)); g2 = sort(rand(1, %d));", n, n), ...
                                      sprintf("zeros(1, %d); zeros(1, %d)", n, n)});
  table.sideBySide = @gridSides;
  table.benchRank = 1;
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
