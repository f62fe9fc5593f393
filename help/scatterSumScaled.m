%   b = scatterSumScaled(a, ia, s, is, w) returns a copy b of a into which
%   s(is(k)) * w(k) has been added at b(ia(k)) for every pair
%   k = 1, ..., numel(ia), in list order. Each product is rounded before it
%   is added (no fused multiply-add). Input 1 is never changed, in MATLAB
%   and in Octave alike.
%
%   Inputs
%     a   target: real double array of any shape, addressed linearly
%         (a(p) is its p-th element in column-major order); copied.
%     ia  target list: uint32 array of 1-based positions into a.
%     s   source: real double array of any shape, read only.
%     is  source list: uint32 array of 1-based positions into s, with as
%         many elements as ia.
%     w   weights: real double array with one weight per pair (numel(ia)
%         elements), read by pair number, not through a list.
%   Output
%     b   a new array, the size of a, with every pair's addition applied.
%
%   Each call copies all of a once, then makes one pass over the pairs.
%
%   Errors (identifier @FAILURE_ID kArgumentCount@), in checking order
%     @FAILURE kArgumentCount@
%         not exactly five inputs.
%     @FAILURE kCountMismatch@
%         numel(is), then numel(w), differs from numel(ia).
@PARAGRAPH_notElementData@
%     @FAILURE kShortValues@
%     @FAILURE kShortList@
%         a value array or the weights of class single, integer or logical,
%         a list of class uint8, uint16 or logical, or a sparse array with
%         fewer stored values than elements.
@PARAGRAPH_unavailable@
%     @FAILURE kOutOfBounds@
%         a position is 0 or beyond its array; input 1 is unchanged.
%     @FAILURE kOutOfMemory@
%         out of memory for the copy.
%
%   Pitfalls
@PARAGRAPH_uint32Lists@
%
%   Example:
%     a = [1 1];
%     b = scatterSumScaled(a, uint32([1 2 1]), [10 20], uint32([2 1 1]), [0.5 2 1])
%     % b = [21 21]; a = [1 1]
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also scatterSum, scatterDeductScaledProduct.

%!test
%! a = [1 1];
%! b = scatterSumScaled (a, uint32 ([1 2 1]), [10 20], uint32 ([2 1 1]), [0.5 2 1]);
%! assert (b, [21 21]);
%! assert (a, [1 1]);
%!error <@FAILURE_PATTERN kCountMismatch@> scatterSumScaled ([1 1], uint32 (1), 1, uint32 (1), [1 2])
%!error id=@FAILURE_ID kCountMismatch@ scatterSumScaled ([1 1], uint32 (1), 1, uint32 (1), [1 2])
