%SCATTERDEDUCTSCALEDPRODUCT Subtract weighted products of looked-up values from a target vector, in place.
%   g = scatterDeductScaledProduct(g, ig, J, iJ, w, h, ih) sets
%   g(ig(k)) = g(ig(k)) - (h(ih(k)) * J(iJ(k))) * w(k) for every pair
%   k = 1, ..., numel(ig), in list order; h*J is rounded first, then the
%   product with the weight, then the subtraction (no fused multiply-add).
%   It returns the updated target; call it as
%   g = scatterDeductScaledProduct(g, ...).
%
%   Inputs
%     g   target: real double array of any shape, addressed linearly
%         (g(p) is its p-th element in column-major order).
%     ig  target list: uint32 array of 1-based positions into g.
%     J   real double array of any shape, read only.
%     iJ  uint32 array of 1-based positions into J, as many as ig.
%     w   weights: real double array with one weight per pair (numel(ig)
%         elements), read by pair number.
%     h   real double array of any shape, read only.
%     ih  uint32 array of 1-based positions into h, as many as ig.
%   Output
%     g   the target with every pair's subtraction applied.
%
%   In-place call. MATLAB updates input 1's own data and hands it back.
%   Octave shares input 1 with the caller's variables, so the plug-in
%   first copies all of input 1 (every call, however few pairs), updates the
%   copy and returns it; the caller's variable changes only through the
%   assignment g = scatterDeductScaledProduct(g, ...). Group updates into
%   long lists: the copy takes time in proportion to numel(g), whatever the
%   list length.
%
%   Errors (identifier @FAILURE_ID kArgumentCount@), in checking order
%     @FAILURE kArgumentCount@
%         not exactly seven inputs.
%     @FAILURE kCountMismatch@
%         numel(iJ), then numel(w), then numel(ih), differs from numel(ig);
%         nothing is changed.
%     @FAILURE kNotElementData@
%         input N is a cell, struct, function handle or object; nothing
%         is changed.
%     @FAILURE kShortValues@
%     @FAILURE kShortList@
%         a value array or the weights of class single, integer or logical,
%         a list of class uint8, uint16 or logical, or a sparse array with
%         fewer stored values than elements; nothing is changed.
%     @FAILURE kUnavailable@
%         input N holds data the host could not produce; nothing is
%         changed.
%     @FAILURE kOutOfBounds@
%         a position is 0 or beyond its array (nothing is printed); the
%         pairs before it have been applied to input 1 (in Octave: to the
%         copy, which is lost).
%     @FAILURE kOutOfMemory@
%         out of memory for the result.
%
%   Pitfalls
@FILL 76@%     Lists must be uint32. Class is not checked: the bytes of any other class are read as uint32 positions, so double positions (those of nearestNodeLookup, or 1:n) fed in as a list give @FAILURE kOutOfBounds@ (or worse, wrong positions). Convert with uint32(...).
%
%   Example:
%     g = scatterDeductScaledProduct([1 1], uint32([1 2]), [2 3], uint32([2 1]), [0.5 2], [4 8], uint32([1 2]))
%     % g = [-5 -31]
%     % (g(1) = 1 - (4*3)*0.5, g(2) = 1 - (8*2)*2)
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also scatterDeductProduct, scatterSumScaled.

%!assert (scatterDeductScaledProduct ([1 1], uint32 ([1 2]), [2 3], uint32 ([2 1]), [0.5 2], [4 8], uint32 ([1 2])), [-5 -31])
%!error <@FAILURE_PATTERN kCountMismatch@> scatterDeductScaledProduct (1, uint32 (1), 1, uint32 (1), [1 2], 1, uint32 (1))
%!error id=@FAILURE_ID kCountMismatch@ scatterDeductScaledProduct (1, uint32 (1), 1, uint32 (1), [1 2], 1, uint32 (1))
