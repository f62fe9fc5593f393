% pagePremultiply and pageCongruence called from Octave code: random page
% stacks against J*H and J'*H*J formed page by page in Octave, and empty
% results of sizes only Octave holds. The calls of set inputs, their results
% and refusals, are the family's cases (casesTest).
id = "velmora:InternalError";

%% Random page stacks against Octave page by page; the upper triangles of the
%% blocks hold values that must not be read.
for trial = 1:6
  n = randi(5);  b = randi(3);  P = randi(4) - 1;  r = randi(4);  m = randi(4);
  if (trial <= 2)
    n = 1;  % the scalar and rank-one paths of pageCongruence
    m = trial;
  end
  H = randn(b * n, n, P);
  J = randn(r, n, P);
  K = randn(n, m, P);
  expectedJH = zeros(b * r, n, P);
  expectedJtHJ = zeros(b * m, m, P);
  for p = 1:P
    for j = 1:b
      rowsH = (j - 1) * n + (1:n);
      lower = tril(H(rowsH, :, p));
      block = lower + tril(lower, -1)';
      H(rowsH, :, p) = lower + triu(1e6 * ones(n), 1);
      expectedJH((j - 1) * r + (1:r), :, p) = J(:, :, p) * block;
      expectedJtHJ((j - 1) * m + (1:m), :, p) = K(:, :, p)' * block * K(:, :, p);
    end
  end
  what = sprintf("trial %d: n %d, b %d, P %d", trial, n, b, P);
  expectEqual(pagePremultiply(H, J), expectedJH, ["pagePremultiply, " what], 1e-13 * n);
  expectEqual(pageCongruence(H, K), expectedJtHJ, ["pageCongruence, " what], 1e-13 * n * n);
end

%% Empty results whose other sizes are huge: Octave holds them when the
%% running product of the sizes fits its index type, and the binding reports
%% any other as an array that cannot be made.
Y = pagePremultiply(zeros(6, 3, 0), zeros(1e12, 3, 0));
expectEqual(size(Y), [2e12 3 0], "pagePremultiply: an empty result of 2e12 rows");
Y = pageCongruence(zeros(6, 3, 0), zeros(3, 1e9, 0));
expectEqual(size(Y), [2e9 1e9 0], "pageCongruence: an empty result of 2e9 x 1e9");
expectError(@() pageCongruence(zeros(6, 1, 0), zeros(1, 1e12, 0)), id, ...
            "pageCongruence: Failed to allocate array", "pageCongruence: 6e12 x 1e12 x 0");
