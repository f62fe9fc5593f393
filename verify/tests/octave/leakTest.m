% No memory kept per call, for inputs Octave must convert (a range, a
% diagonal matrix, complex, integer and sparse arrays, a cell refused): each
% in a fresh Octave, 10^5 calls after 2 * 10^4 that let the heap settle may
% grow its resident set by less than 1 MB (80 bytes a call would be 8 MB).
calls = {
  "nearestNodeLookup(1:5, [1.5 2.5])"
  "scatterSum(rand(1, 10), uint32(1), 1:10, uint32(1))"
  "scatterIncrement(int64(1:10), uint32(1))"
  "scatterIncrement(rand(1, 10) + 1i, uint32(1))"
  "scatterIncrement(sparse([1 0 3]), uint32(1))"
  "pagePremultiply(eye(3), [1 2 3])"
  "pageCongruence(eye(2), eye(2))"
  "collocationResidual(1:3, 1:3, [1 1])"
  "scatterSum(rand(1, 10), uint32(1), {1, 2}, uint32(1))"
};
for i = 1:numel(calls)
  [status, output] = childOctave(sprintf("printf(\"growth %%d\\n\", residentGrowth(@() %s, 2e4, 1e5));", calls{i}));
  growth = str2double(regexp(output, 'growth (-?\d+)', "tokens", "once"));
  if (status != 0 || isempty(growth) || isnan(growth))
    error("velmoraTest:leak", "%s: the child Octave failed (status %d):\n%s", calls{i}, status, output);
  end
  if (growth >= 1024)
    error("velmoraTest:leak", "%s: 10^5 calls grew the resident set by %d kB", calls{i}, growth);
  end
end
