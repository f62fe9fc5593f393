% pagePremultiply and pageCongruence called from Octave code: results on the
% three paths, result shapes, failures, output counts, and random page stacks
% against J*H and J'*H*J formed page by page in Octave.
id = "velmora:InternalError";

%% Small results: {what, plug-in, H, J, expected}
results = {
  "pagePremultiply: upper triangle unread", @pagePremultiply, reshape([1 2 9 4], 2, 2), [1 1], [3 6]
  "pageCongruence: general, upper triangle unread", @pageCongruence, reshape([1 2 7 4], 2, 2), [1; 1], 9
  "pageCongruence: scalar path", @pageCongruence, [2; 3], 5, [50; 75]
  "pageCongruence: rank-one path", @pageCongruence, [2; 3], [1 2], [2 4; 4 8; 3 6; 6 12]
};
for i = 1:rows(results)
  [what, f, H, J, expected] = results{i, :};
  expectEqual(f(H, J), expected, what);
end

%% Result sizes: {what, plug-in, size of H, size of J, size of the result}
shapes = {
  "pagePremultiply 6x3x4 by 5x3x4",   @pagePremultiply, [6 3 4], [5 3 4], [10 3 4]
  "pagePremultiply 6x3x2x2 by 5x3x4", @pagePremultiply, [6 3 2 2], [5 3 4], [10 3 4]
  "pagePremultiply 6x3 by 5x3",       @pagePremultiply, [6 3], [5 3], [10 3 1]
  "pagePremultiply 0x3x4 by 0x3x4",   @pagePremultiply, [0 3 4], [0 3 4], [0 3 0]
  "pagePremultiply 6x3x0 by 5x3x0",   @pagePremultiply, [6 3 0], [5 3 0], [10 3 0]
  "pageCongruence 6x3x4 by 3x2x4",    @pageCongruence, [6 3 4], [3 2 4], [4 2 4]
  "pageCongruence 5x1x7 by 1x1x7",    @pageCongruence, [5 1 7], [1 1 7], [5 1 7]
  "pageCongruence 5x1x7 by 1x3x7",    @pageCongruence, [5 1 7], [1 3 7], [15 3 7]
  "pageCongruence 6x3x0 by 3x2x0",    @pageCongruence, [6 3 0], [3 2 0], [4 2 0]
};
for i = 1:rows(shapes)
  [what, f, sizeH, sizeJ, sizeY] = shapes{i, :};
  Y = f(rand(sizeH), rand(sizeJ));
  % Octave drops trailing singleton dimensions of the size it reports.
  expectEqual(size(Y, 1:3), sizeY, what);
end

%% Failures of both plug-ins: {what, H, J, message for pagePremultiply, for pageCongruence}
H = rand(6, 3, 4);
failures = {
  "single",                 single(H), rand(5, 3, 4), "Wrong argument type", "Wrong argument type"
  "int32 multiplier",       H, int32(ones(3, 3, 4)), "Wrong argument type", "Wrong argument type"
  "complex single",         single(H) * 1i, rand(3, 3, 4), "Wrong argument type", "Wrong argument type"
  "complex double",         H, complex(rand(3, 3, 4), 1), "Wrong argument complexity", "Wrong argument complexity"
  "7x3 blocks",             rand(7, 3), rand(3, 3), "Dimensions mismatch", "Dimensions mismatch"
  "6x3x4 by 5x2x4",         H, rand(5, 2, 4), "Dimensions mismatch", "Dimensions mismatch"
  "6x3x4 by 2x3x4",         H, rand(2, 3, 4), [], "Dimensions mismatch"
  "6x3x4 by 3x2x4",         H, rand(3, 2, 4), "Dimensions mismatch", []
  "6x3x4 by 5x3",           H, rand(5, 3), "Page count mismatch", "Dimensions mismatch"
  "6x3x4 by 3x3",           H, rand(3, 3), "Page count mismatch", "Page count mismatch"
  "6x3x4 by 3x0x4",         H, zeros(3, 0, 4), "Dimensions mismatch", "Page count mismatch"
  "0x3x4 by 5x3x4",         zeros(0, 3, 4), rand(5, 3, 4), "Page count mismatch", "Dimensions mismatch"
  "6x3x4 by 0x3x4",         H, zeros(0, 3, 4), "Page count mismatch", "Dimensions mismatch"
};
plugins = {@pagePremultiply, @pageCongruence};
for i = 1:rows(failures)
  for k = 1:2
    message = failures{i, 3 + k};
    if (isempty(message))
      continue;
    end
    f = plugins{k};
    name = func2str(f);
    expectError(@() f(failures{i, 2}, failures{i, 3}), id, [name ": " message], [name ": " failures{i, 1}]);
  end
end

%% Output and input counts: exactly one output and two inputs.
for k = 1:2
  f = plugins{k};
  name = func2str(f);
  invalid = [name ": Invalid number of arguments"];
  expectError(@() f(rand(3), rand(3)), id, invalid, [name ": no output"], 0);
  expectError(@() f(rand(3), rand(3)), id, invalid, [name ": two outputs"], 2);
  expectError(@() f(rand(3), rand(3), rand(3)), id, invalid, [name ": three inputs"]);
  expectError(@() f(rand(3)), id, invalid, [name ": one input"]);
end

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

%% The inputs are never written.
H = randn(4, 2, 3);  H0 = H;  J = randn(2, 2, 3);  J0 = J;
Y = pageCongruence(H, J);
Y = pagePremultiply(H, J);
expectEqual({H, J}, {H0, J0}, "page products leave their inputs");
