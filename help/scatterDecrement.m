%SCATTERDECREMENT Subtract 1 from the listed elements of a target vector, in place.
%   a = scatterDecrement(a, ia) subtracts 1.0 from a(ia(k)) for every
%   k = 1, ..., numel(ia), one position after another in list order: a position named m times
%   changes m times, each step rounded on its own. It returns the updated
%   target; call it as a = scatterDecrement(a, ia).
%
%   Inputs
%     a   target: real double array of any shape, addressed linearly
%         (a(p) is its p-th element in column-major order).
%     ia  target list: uint32 array of 1-based positions into a.
%   Output
%     a   the target with every step applied.
%
%   In-place call. MATLAB updates input 1's own data and hands it back.
%   Octave shares input 1 with the caller's variables, so the plug-in
%   first copies all of input 1 (every call, however short the list),
%   updates the copy and returns it; the caller's variable changes only
%   through the assignment a = scatterDecrement(a, ia). Group updates into long
%   lists: the copy costs about 0.3 to 4.5 ns per element of a (about 0.03 ms at
%   10^5 elements, 0.6 ms at 10^6), whatever the list length.
%
%   Errors (identifier velmora:SparsitySorting), in checking order
%     "Internal Error. Function was called with incorrect number of arguments."
%         not exactly two inputs.
%     "Internal Error. Input N holds too few bytes to be read as real double values."
%     "Internal Error. Input N holds too few bytes to be read as uint32 positions."
%         a target of class single, integer or logical, a list of class
%         uint8, uint16 or logical, or a sparse array with fewer stored
%         values than elements; nothing is changed.
%     "Internal Error. Assignment is out of bounds."
%         a position is 0 or beyond numel(a); the positions before it have
%         been applied to input 1 (in Octave: to the copy, which is lost).
%     "Internal Error. The result array cannot be created."
%         out of memory for the result.
%
%   Pitfalls
%     The list must be uint32. Class is not checked: the bytes of any other
%     class are read as uint32 positions, so double positions (those of
%     nearestNodeLookup, or 1:n) fed in as a list give "Internal Error.
%     Assignment is out of bounds." (or worse, wrong positions). Convert
%     with uint32(...).
%
%   Example:
%     a = scatterDecrement([5 0], uint32([1 1]))
%     % a = [3 0]
%     % (position 1 is named twice)
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also scatterIncrement, scatterSum, scatterSumScaled.

%!assert (scatterDecrement ([5 0], uint32 ([1 1])), [3 0])
%!error <Internal Error\. Assignment is out of bounds\.> scatterDecrement ([1 2], uint32 ([1 0]))
%!error id=velmora:SparsitySorting scatterDecrement ([1 2], uint32 ([1 0]))
