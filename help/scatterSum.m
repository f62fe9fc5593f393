%SCATTERSUM Add looked-up source values into a target vector, in place.
%   a = scatterSum(a, ia, s, is) adds s(is(k)) to a(ia(k)) for every pair
%   k = 1, ..., numel(ia), one pair after another in list order: a position
%   named m times receives m additions, each rounded on its own. It returns
%   the updated target; call it as a = scatterSum(a, ...).
%
%   Inputs
%     a   target: real double array of any shape, addressed linearly
%         (a(p) is its p-th element in column-major order).
%     ia  target list: uint32 array of 1-based positions into a.
%     s   source: real double array of any shape, read only.
%     is  source list: uint32 array of 1-based positions into s, with as
%         many elements as ia (rows and columns may differ: a 1-by-n and an
%         n-by-1 list are the same).
%   Output
%     a   the target with every pair's addition applied.
%
%   In-place call. MATLAB updates input 1's own data and hands it back.
%   Octave shares input 1 with the caller's variables, so the plug-in
%   first copies all of input 1 (every call, however few pairs), updates the
%   copy and returns it; the caller's variable changes only through the
%   assignment a = scatterSum(a, ...). Group updates into long lists: the
%   copy takes time in proportion to numel(a), whatever the list length.
%
%   Errors (identifier @FAILURE_ID kArgumentCount@), in checking order
%     @FAILURE kArgumentCount@
%         not exactly four inputs.
%     @FAILURE kCountMismatch@
%         numel(is) differs from numel(ia); nothing is changed.
%     @FAILURE kNotElementData@
%         input N is a cell, struct, function handle or object; nothing
%         is changed.
%     @FAILURE kShortValues@
%     @FAILURE kShortList@
%         a value array of class single, integer or logical, a list of class
%         uint8, uint16 or logical, or a sparse array with fewer stored
%         values than elements; nothing is changed.
%     @FAILURE kUnavailable@
%         input N holds data the host could not produce; nothing is
%         changed.
%     @FAILURE kOutOfBounds@
%         a position is 0 or beyond its array; the pairs before it have
%         been applied to input 1 (in Octave: to the copy, which is lost).
%     @FAILURE kOutOfMemory@
%         out of memory for the result.
%
%   Pitfalls
@FILL 76@%     Lists must be uint32. Class is not checked: the bytes of any other class are read as uint32 positions, so double positions (those of nearestNodeLookup, or 1:n) fed in as a list give @FAILURE kOutOfBounds@ (or worse, wrong positions). Convert with uint32(...).
%
%   Example:
%     a = scatterSum([0 0], uint32([2 2 1]), [1.5 2.5 4], uint32([1 2 3]))
%     % a = [4 4]
%     % (position 2 receives 1.5, then 2.5; position 1 receives 4)
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also scatterIncrement, scatterDecrement, scatterSumScaled,
%   scatterDeductProduct, scatterDeductScaledProduct.

%!assert (scatterSum ([0 0], uint32 ([2 2 1]), [1.5 2.5 4], uint32 ([1 2 3])), [4 4])
%!error <@FAILURE_PATTERN kOutOfBounds@> scatterSum ([0 0], uint32 (3), 1, uint32 (1))
%!error id=@FAILURE_ID kOutOfBounds@ scatterSum ([0 0], uint32 (3), 1, uint32 (1))
