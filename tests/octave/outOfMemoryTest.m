% Out of memory at every creation and copy the binding makes, and data
% Octave cannot expand: each case in a child Octave whose address space is
% limited to what it has mapped plus a headroom, after its inputs are made.
% One error, of the plug-in's own, the caller's variables unchanged, Octave
% going on.
MB = 2^20;
copyFailed = "velmora:InternalError";
inPlace = @(name) sprintf("%s: Input 1 cannot be copied to be updated in place: out of memory.", name);
big = "x = zeros(1, 2e7); x(end) = 5; u = uint32(1);";  % 160 MB
outputs = "X = zeros(1, 1e7); X(end) = 1; F = X; h = ones(1, 1e7 - 1);";  % 80 MB each
grids = "g1 = cumsum(ones(1, 1e7)); g2 = g1 + 0.25;";  % 80 MB each
pages = "H = zeros(2, 2, 2.5e6); H(end) = 1; J = H;";  % 80 MB each
range = "r = 1:2^31; u = uint32(1);";  % 16 GB once expanded
cases = {
  % setup, headroom, call, identifier, message
  big, 60 * MB, "scatterSum(x, u, 1, u)", copyFailed, inPlace("scatterSum")
  big, 60 * MB, "scatterIncrement(x, u)", copyFailed, inPlace("scatterIncrement")
  big, 60 * MB, "scatterDecrement(x, u)", copyFailed, inPlace("scatterDecrement")
  big, 60 * MB, "scatterDeductProduct(x, u, 1, u, 1, u)", copyFailed, inPlace("scatterDeductProduct")
  big, 60 * MB, "scatterDeductScaledProduct(x, u, 1, u, 1, 1, u)", copyFailed, inPlace("scatterDeductScaledProduct")
  big, 60 * MB, "scatterSumScaled(x, u, 1, u, 1)", "velmora:SparsitySorting", ...
      "scatterSumScaled: Internal Error. The result array cannot be created."
  outputs, 40 * MB, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
      "collocationResidual: Internal Error. Output 1 (defects) could not be created: out of memory."
  outputs, 120 * MB, "[D, S] = collocationResidual(X, F, h)", "velmora:InternalError", ...
      "collocationResidual: Internal Error. Output 2 (derivative sums) could not be created: out of memory."
  grids, 40 * MB, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
      "nearestNodeLookup: Output 1 (positions) could not be created: out of memory."
  grids, 120 * MB, "[p, d] = nearestNodeLookup(g1, g2)", "", ...
      "nearestNodeLookup: Output 2 (distances) could not be created: out of memory."
  pages, 40 * MB, "Y = pagePremultiply(H, J)", "velmora:InternalError", "pagePremultiply: Failed to allocate array"
  pages, 40 * MB, "Y = pageCongruence(H, J)", "velmora:InternalError", "pageCongruence: Failed to allocate array"
  range, 200 * MB, "scatterSum([1 2], u, r, u)", "velmora:SparsitySorting", ...
      "scatterSum: Internal Error. Input 3 could not be expanded into memory by the host."
  range, 200 * MB, "scatterIncrement(r, u)", "velmora:SparsitySorting", ...
      "scatterIncrement: Internal Error. Input 1 could not be expanded into memory by the host."
  range, 200 * MB, "scatterSumScaled([1 2], u, r, u, 1)", "velmora:SparsitySorting", ...
      "scatterSumScaled: Internal Error. Input 3 could not be expanded into memory by the host."
  range, 200 * MB, "nearestNodeLookup(r, 1)", "", ...
      "nearestNodeLookup: Input 1 could not be expanded into memory by the host."
};
failures = {};
for i = 1:rows(cases)
  [setup, headroom, call, identifier, message] = cases{i, :};
  code = sprintf("outOfMemoryCase(\"%s\", %d, \"%s\", \"%s\", \"%s\");", setup, headroom, call, identifier, message);
  [status, output] = childOctave(code);
  if (status != 0)
    failures{end + 1} = sprintf("%s with %d MB to spare (status %d): %s", call, headroom / MB, status, strtrim(output));
  end
end
if (! isempty(failures))
  error("velmoraTest:outOfMemory", "%d of %d out-of-memory cases failed:\n%s", numel(failures), rows(cases), ...
        strjoin(failures, "\n"));
end
