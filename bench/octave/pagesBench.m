function table = pagesBench()
  % table = pagesBench(): the page products as the Octave benchmarks measure
  % them, one struct element each (the fields are those benchPlugins
  % describes).
  members = {
    % name, the smallest call-cost call, side by side, rank in octave_bench
    "pagePremultiply", "pagePremultiply(H, J)", @premultiplySides, 2
    "pageCongruence",  "pageCongruence(H, J)",  @congruenceSides,  1
  };
  table = [];
  for k = 1:rows(members)
    [name, call, sides, rank] = members{k, :};
    entry.name = name;
    % Page stacks of n elements (2x2 pages), multipliers 2x2 per page.
    entry.callCost = struct("setup", "H = 1; J = 1;", "call", call, "floorInputs", "H, J", "at", @pagesAt);
    entry.sideBySide = sides;
    entry.benchRank = rank;
    table = [table, entry];
  end
end

function costs = pagesAt(n)
  P = n / 4;
  costs = {sprintf("H = randn(2, 2, %d); H = H + permute(H, [2 1 3]); J = randn(2, 2, %d);", P, P), ...
           sprintf("zeros(2, 2, %d)", P)};
end

function [H, K, L, n, blocks, mp, rp, P] = pagesOf(count)
  % Page stacks of `count` elements: two symmetric 3x3 blocks per page,
  % 2-column multipliers K, 2-row multipliers L.
  n = 3;  blocks = 2;  mp = 2;  rp = 2;
  P = max(1, round(count / (blocks * n * n)));
  H = randn(blocks * n, n, P);
  for j = 1:blocks
    rowsH = (j - 1) * n + (1:n);
    for p = 1:P
      H(rowsH, :, p) = H(rowsH, :, p) + H(rowsH, :, p)';
    end
  end
  K = randn(n, mp, P);  L = randn(rp, n, P);
end

function sides = congruenceSides(count)
  [H, K, ~, n, blocks, mp, ~, P] = pagesOf(count);
  sides = {@() pageCongruence(H, K), @() congruenceLoop(H, K, n, blocks, mp, P)};
end

function sides = premultiplySides(count)
  [H, ~, L, n, blocks, ~, rp, P] = pagesOf(count);
  sides = {@() pagePremultiply(H, L), @() premultiplyLoop(H, L, n, blocks, rp, P)};
end

function Y = congruenceLoop(H, J, n, b, m, P)
  % J(p)' * H(p, j) * J(p) page by page, block by block.
  Y = zeros(b * m, m, P);
  for p = 1:P
    Jp = J(:, :, p);
    for j = 1:b
      Y((j - 1) * m + (1:m), :, p) = Jp' * H((j - 1) * n + (1:n), :, p) * Jp;
    end
  end
end

function Y = premultiplyLoop(H, J, n, b, r, P)
  % J(p) * H(p, j) page by page, block by block.
  Y = zeros(b * r, n, P);
  for p = 1:P
    Jp = J(:, :, p);
    for j = 1:b
      Y((j - 1) * r + (1:r), :, p) = Jp * H((j - 1) * n + (1:n), :, p);
    end
  end
end
