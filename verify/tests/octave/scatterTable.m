function table = scatterTable()
  % table = scatterTable(): the index-list plug-ins as the cross-cutting
  % Octave tests and the Octave benchmarks see them, one struct element each
  % (the fields are those pluginEntries describes). Every member updates a
  % private copy of input 1 and refuses an input that holds no element data
  % by its position.
  u = @uint32;
  members = {
    % name, small valid inputs, the call on a target x with no pair to apply,
    % the smallest call-cost call (set-up, call, floor inputs), side by side
    "scatterSum", {[1 2 3], u(1), 5, u(1)}, @(x) scatterSum(x, u([]), 1, u([])), ...
        "t = 1; s = 1;", "scatterSum(t, u1, s, u1)", "t, u1, s, u1", @sumSides
    "scatterIncrement", {[1 2 3], u(1)}, @(x) scatterIncrement(x, u([])), ...
        "t = 1;", "scatterIncrement(t, u1)", "t, u1", @incrementSides
    "scatterDecrement", {[1 2 3], u(1)}, @(x) scatterDecrement(x, u([])), ...
        "t = 1;", "scatterDecrement(t, u1)", "t, u1", @decrementSides
    "scatterSumScaled", {[1 2 3], u(1), 5, u(1), 2}, @(x) scatterSumScaled(x, u([]), 1, u([]), []), ...
        "t = 1; s = 1; w = 1;", "scatterSumScaled(t, u1, s, u1, w)", "t, u1, s, u1, w", @sumScaledSides
    "scatterDeductProduct", {[1 2 3], u(1), 5, u(1), 2, u(1)}, @(x) scatterDeductProduct(x, u([]), 1, u([]), 1, u([])), ...
        "t = 1; s = 1; w = 1;", "scatterDeductProduct(t, u1, s, u1, w, u1)", "t, u1, s, u1, w, u1", @deductProductSides
    "scatterDeductScaledProduct", {[1 2 3], u(1), 5, u(1), 2, 3, u(1)}, ...
        @(x) scatterDeductScaledProduct(x, u([]), 1, u([]), [], 1, u([])), ...
        "t = 1; s = 1; w = 1;", "scatterDeductScaledProduct(t, u1, s, u1, w, w, u1)", "t, u1, s, u1, w, w, u1", ...
        @deductScaledProductSides
  };
  % Out of memory: the private copy of a 160 MB target (scatterSumScaled's
  % copy of its own), and a range Octave cannot expand as an input.
  MB = 2^20;
  big = "x = zeros(1, 2e7); x(end) = 5; u = uint32(1);";
  range = "r = 1:2^31; u = uint32(1);";  % 16 GB once expanded
  copy = @(name, call) {big, 60 * MB, call, "velmora:InternalError", ...
                        sprintf("%s: Input 1 cannot be copied to be updated in place: out of memory.", name)};
  expand = @(name, call, input) {range, 200 * MB, call, "velmora:SparsitySorting", ...
                                 sprintf("%s: Internal Error. Input %d could not be expanded into memory by the host.", name, input)};
  outOfMemory = {
    [copy("scatterSum", "scatterSum(x, u, 1, u)"); expand("scatterSum", "scatterSum([1 2], u, r, u)", 3)]
    [copy("scatterIncrement", "scatterIncrement(x, u)"); expand("scatterIncrement", "scatterIncrement(r, u)", 1)]
    copy("scatterDecrement", "scatterDecrement(x, u)")
    [{big, 60 * MB, "scatterSumScaled(x, u, 1, u, 1)", "velmora:SparsitySorting", ...
      "scatterSumScaled: Internal Error. The result array cannot be created."};
     expand("scatterSumScaled", "scatterSumScaled([1 2], u, r, u, 1)", 3)]
    copy("scatterDeductProduct", "scatterDeductProduct(x, u, 1, u, 1, u)")
    copy("scatterDeductScaledProduct", "scatterDeductScaledProduct(x, u, 1, u, 1, 1, u)")
  };
  table = [];
  for k = 1:rows(members)
    [name, valid, emptyUpdate, setup, call, floorInputs, sides] = members{k, :};
    entry.name = name;
    entry.outputs = 1;
    entry.tooManyOutputs = unassignedOutputs(name, 2, 1);
    entry.valid = valid;
    entry.identifiers = {"velmora:SparsitySorting", "velmora:InternalError"};
    entry.refusal = @(position) sprintf("%s: Internal Error. Input %d is not a numeric, char or logical array.", ...
                                        name, position);
    entry.emptyUpdate = emptyUpdate;
    % A target of n elements and one pair: the work is the copy of input 1.
    entry.callCost = struct("setup", setup, "call", call, "floorInputs", floorInputs, ...
                            "at", @(n) {sprintf("t = randn(%d, 1); s = 1; w = 1;", n), "t + 0"});
    entry.sideBySide = sides;
    entry.benchRank = k;
    entry.outOfMemory = outOfMemory{k};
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
