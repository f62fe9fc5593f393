%NEARESTNODELOOKUP For each node of one ascending grid, the nearest node of another.
%   p = nearestNodeLookup(g1, g2) returns, for every node g2(j), the 1-based
%   position p(j) of the nearest node of grid g1.
%   [p, d] = nearestNodeLookup(g1, g2) also returns the distances
%   d(j) = abs(g2(j) - g1(p(j))), computed only when asked for.
%   One forward walk over g1 serves all of g2 (the match never moves back),
%   so the work grows with numel(g1) + numel(g2).
%
%   This is the macOS build (64-bit counts, both grids tested for strict
%   ascent, messages without identifier), in the folder macos/ beside the
%   default build, which behaves the same; reach it with
%   addpath(fullfile(fileparts(which("nearestNodeLookup")), "macos")).
%
%   Inputs
%     g1  grid 1: real double vector (a row or a column), at least one node
%         when g2 is not empty.
%     g2  grid 2: real double vector (a row or a column), possibly empty.
%     Both grids must be strictly ascending (NaN passes the test).
%     Complex grids are read by their real parts.
%   Outputs
%     p   positions: double array, rows(g2) by numel(g2) / rows(g2) (the
%         shape of g2 for a row or a column), whole numbers 1 ... numel(g1).
%     d   distances: double array of the same shape.
%
%   Errors are raised with the message alone (err.identifier is empty);
%   tell failures apart by err.message. In checking order:
%     "nearestNode needs two input arguments."   not two inputs.
%     "Too many output arguments."               more than two outputs.
%     "Input argument 1 must be of type double."  (then input 2).
%     "Input 1 must be a vector."   (then input 2) neither one row nor
%         one column (a 0-by-0 [] too).
%     "Input 1 must be a full array, not sparse."  (then input 2).
%     "Input 1 must be strictly ascending."  (then input 2) a node not
%         greater than the one before it.
%     "Input 1 must hold at least one node when input 2 is not empty."
%     "Output 1 (positions) could not be created: out of memory."  (or
%         "Output 2 (distances)").
%
%   Pitfalls
%     Ties go to the lower node: g2(j) midway between two nodes of g1 gets
%     the lower position, where interp1(g1, 1:numel(g1), g2, "nearest")
%     gives the upper one.
%     This build rejects a repeated node: a time duplicated at a phase
%     boundary gives "Input 1 must be strictly ascending."; drop the
%     duplicate first (for example unique(t), or t([true, diff(t) > 0])).
%     The positions are double. To use them as an index list of the scatter
%     plug-ins, convert them: uint32(p). Fed in as double they are read as
%     uint32 bytes and fail with "Internal Error. Assignment is out of bounds."
%     A NaN node of g2 gets the current match and a NaN distance.
%     A NaN node of g1 stops the walk: no node of g1 after it is ever
%     matched. nearestNodeLookup([0 NaN 2 3], 2.9) gives p = 1, d = 2.9.
%     Remove NaN nodes from g1 first.
%     Nodes closer together than the rounding of the distances stop the
%     walk early, at any magnitude: nearestNodeLookup([2, 2+eps(2), 10], 9.7)
%     gives p = 1, d = 7.7, not p = 3. Nudging a repeated time by eps to
%     pass the ascent test does exactly this; drop the duplicate instead.
%     The outputs have rows(g2) rows and numel(g2) / rows(g2) columns:
%     a row or a column keeps its shape, but a 1-by-1-by-3 g2 gives 1-by-3
%     outputs (reshape(p, size(g2)) if you need the shape of g2).
%     A running call cannot be interrupted: Ctrl-C takes effect when it
%     returns.
%
%   Example:
%     [p, d] = nearestNodeLookup([0 1 2 3], [0.4 0.5 2.9])
%     % p = [1 1 4]; d = [0.4 0.5 0.1]
%     % (0.5 lies midway between nodes 1 and 2: the lower one wins)
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also interp1, collocationResidual, scatterSum.

%!test
%! ## The walk's limits the help states.
%! [p, d] = nearestNodeLookup ([0 NaN 2 3], 2.9);
%! assert ([p, d], [1, 2.9]);
%! [p, d] = nearestNodeLookup ([2, 2+eps(2), 10], 9.7);
%! assert ([p, d], [1, 9.7 - 2]);
%! [p, d] = nearestNodeLookup ([0 1 2], reshape ([0.1 1.2 1.9], 1, 1, 3));
%! assert (p, [1 2 3]);
