%SCATTERDEDUCTPRODUCT Subtract products of looked-up values from a target vector, in place.
%   g = scatterDeductProduct(g, ig, J, iJ, h, ih) sets
%   g(ig(k)) = g(ig(k)) - h(ih(k)) * J(iJ(k)) for every pair
%   k = 1, ..., numel(ig), in list order; each product is rounded before it
%   is subtracted (no fused multiply-add). It returns the updated target;
%   call it as g = scatterDeductProduct(g, ...).
%
%   Inputs
%     g   target: real double array of any shape, addressed linearly
%         (g(p) is its p-th element in column-major order).
%     ig  target list: uint32 array of 1-based positions into g.
%     J   real double array of any shape, read only.
%     iJ  uint32 array of 1-based positions into J, as many as ig.
%     h   real double array of any shape, read only.
%     ih  uint32 array of 1-based positions into h, as many as ig.
%   Output
%     g   the target with every pair's subtraction applied.
%
%   In-place call. MATLAB updates input 1's own data and hands it back.
%   Octave shares input 1 with the caller's variables, so the plug-in
%   first copies all of input 1 (every call, however few pairs), updates the
%   copy and returns it; the caller's variable changes only through the
%   assignment g = scatterDeductProduct(g, ...). Group updates into long
%   lists: the copy takes time in proportion to numel(g), whatever the list
%   length.
%
%   Errors (identifier @FAILURE_ID kArgumentCount@), in checking order
%     @FAILURE kArgumentCount@
%         not exactly six inputs.
%     @FAILURE kCountMismatch@
%         numel(iJ), then numel(ih), differs from numel(ig); nothing is
%         changed.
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
%         a position is 0 or beyond its array. First printed, on two lines:
%           indG = ig(k), numG = numel(g), indJ = iJ(k), numJ = numel(J)
%           , indh = ih(k), numh = numel(h)
%         (signed 32-bit: 2^32 - 1 prints as -1). The pairs before it have
%         been applied to input 1 (in Octave: to the copy, which is lost).
%     @FAILURE kOutOfMemory@
%         out of memory for the result.
%
%   Pitfalls
@FILL 76@%     Lists must be uint32. Class is not checked: the bytes of any other class are read as uint32 positions, so double positions (those of nearestNodeLookup, or 1:n) fed in as a list give @FAILURE kOutOfBounds@ (or worse, wrong positions). Convert with uint32(...).
%
%   Example:
%     g = scatterDeductProduct(10, uint32([1 1]), [2 3], uint32([1 2]), [0.5 4], uint32([2 1]))
%     % g = 0.5
%     % (10 - 4*2 = 2, then 2 - 0.5*3 = 0.5)
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also scatterDeductScaledProduct, scatterSum.

%!assert (scatterDeductProduct (10, uint32 ([1 1]), [2 3], uint32 ([1 2]), [0.5 4], uint32 ([2 1])), 0.5)
%!error <@FAILURE_PATTERN kOutOfBounds@> evalc ("scatterDeductProduct ([1 2 3], uint32 (4), [1 2 3 4], uint32 (1), 1:5, uint32 (1))")
%!error id=@FAILURE_ID kOutOfBounds@ evalc ("scatterDeductProduct ([1 2 3], uint32 (4), [1 2 3 4], uint32 (1), 1:5, uint32 (1))")
