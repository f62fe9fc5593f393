function table = scatterBench()
  % table = scatterBench(): the index-list plug-ins as the Octave benchmarks
  % measure them, one struct element each (the fields are those benchPlugins
  % describes), in octave_bench in the order of this table.
  members = {
    % name, the smallest call-cost call (set-up, call, floor inputs), side by side
    "scatterSum", "t = 1; s = 1;", "scatterSum(t, u1, s, u1)", "t, u1, s, u1", @sumSides
    "scatterIncrement", "t = 1;", "scatterIncrement(t, u1)", "t, u1", @incrementSides
    "scatterDecrement", "t = 1;", "scatterDecrement(t, u1)", "t, u1", @decrementSides
    "scatterSumScaled", "t = 1; s = 1; w = 1;", "scatterSumScaled(t, u1, s, u1, w)", "t, u1, s, u1, w", @sumScaledSides
    "scatterDeductProduct", "t = 1; s = 1; w = 1;", "scatterDeductProduct(t, u1, s, u1, w, u1)", "t, u1, s, u1, w, u1", ...
        @deductProductSides
    "scatterDeductScaledProduct", "t = 1; s = 1; w = 1;", "scatterDeductScaledProduct(t, u1, s, u1, w, w, u1)", ...
        "t, u1, s, u1, w, w, u1", @deductScaledProductSides
  };
  table = [];
  for k = 1:rows(members)
    [name, setup, call, floorInputs, sides] = members{k, :};
    entry.name = name;
    % A target of n elements and one pair: the work is the copy of input 1.
    entry.callCost = struct("setup", setup, "call", call, "floorInputs", floorInputs, ...
                            "at", @(n) {sprintf("t = randn(%d, 1); s = 1; w = 1;", n), "t + 0"});
    entry.sideBySide = sides;
    entry.benchRank = k;
    table = [table, entry];
  end
end

function [target, ua, source, ub, weights, J, hv, uc, a, b, c] = pairsOf(m)
  % `m` pairs into a target and sources of `m` elements.
  target = randn(m, 1);  source = randn(m, 1);  weights = randn(m, 1);
  J = randn(m, 1);  hv = randn(m, 1);
  a = randi(m, m, 1);  b = randi(m, m, 1);  c = randi(m, m, 1);
  ua = uint32(a);  ub = uint32(b);  uc = uint32(c);
end

function sides = sumSides(m)
  [target, ua, source, ub, ~, ~, ~, ~, a, b] = pairsOf(m);
  sides = {@() scatterSum(target, ua, source, ub), @() target + accumarray(a, source(b), [m 1])};
end

function sides = incrementSides(m)
  [target, ua, ~, ~, ~, ~, ~, ~, a] = pairsOf(m);
  sides = {@() scatterIncrement(target, ua), @() target + accumarray(a, 1, [m 1])};
end

function sides = decrementSides(m)
  [target, ua, ~, ~, ~, ~, ~, ~, a] = pairsOf(m);
  sides = {@() scatterDecrement(target, ua), @() target - accumarray(a, 1, [m 1])};
end

function sides = sumScaledSides(m)
  [target, ua, source, ub, weights, ~, ~, ~, a, b] = pairsOf(m);
  sides = {@() scatterSumScaled(target, ua, source, ub, weights), ...
           @() target + accumarray(a, source(b) .* weights, [m 1])};
end

function sides = deductProductSides(m)
  [target, ua, ~, ub, ~, J, hv, uc, a, b, c] = pairsOf(m);
  sides = {@() scatterDeductProduct(target, ua, J, ub, hv, uc), @() target - accumarray(a, hv(c) .* J(b), [m 1])};
end

function sides = deductScaledProductSides(m)
  [target, ua, ~, ub, weights, J, hv, uc, a, b, c] = pairsOf(m);
  sides = {@() scatterDeductScaledProduct(target, ua, J, ub, weights, hv, uc), ...
           @() target - accumarray(a, hv(c) .* J(b) .* weights, [m 1])};
end
