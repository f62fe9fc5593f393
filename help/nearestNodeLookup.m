%NEARESTNODELOOKUP For each node of one ascending grid, the nearest node of another.
%   p = nearestNodeLookup(g1, g2) returns, for every node g2(j), the 1-based
%   position p(j) of the nearest node of grid g1.
%   [p, d] = nearestNodeLookup(g1, g2) also returns the distances
%   d(j) = abs(g2(j) - g1(p(j))), computed only when asked for.
%   One forward walk over g1 serves all of g2 (the match never moves back),
%   so the work grows with numel(g1) + numel(g2).
%
%   This is the macOS build (64-bit counts, both grids tested for strict
%   ascent, messages without identifier): the default build, found by name
%   after pkg load velmora or addpath of the plug-in folder, and also in the
%   folder macos/ beside it. The builds in win64/ and win32/ are reached
%   with addpath(fullfile(fileparts(which("nearestNodeLookup")), "win64"))
%   (or "win32"); help there tells how they differ.
%
%   Inputs
%     g1  grid 1: real double vector (a row or a column), at least one node
%         when g2 is not empty.
%     g2  grid 2: real double vector (a row or a column), possibly empty.
%     Both grids must be strictly ascending (NaN passes the test).
%     Complex grids are read by their real parts.
%   Outputs
%     p   positions: double array shaped like g2, whole numbers 1 ... numel(g1).
%     d   distances: double array shaped like g2.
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
%     The default build rejects a repeated node: a time duplicated at a
%     phase boundary gives "Input 1 must be strictly ascending."; drop the
%     duplicate first (for example unique(t), or t([true, diff(t) > 0])).
%     The positions are double. To use them as an index list of the scatter
%     plug-ins, convert them: uint32(p). Fed in as double they are read as
%     uint32 bytes and fail with "Internal Error. Assignment is out of bounds."
%     A NaN node of g2 gets the current match and a NaN distance.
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
%! ## Each build on the worked example and one refusal: this one (beside
%! ## scatterSum) and those in the folders beside it. The current folder
%! ## comes first on the path, whatever else is on it.
%! here = fileparts (which ("scatterSum"));
%! builds = {"",      "",                     {[0 1 1 2], 1}, "Input 1 must be strictly ascending."
%!           "win64", "velmora:InvalidInput", {[0 1], single(1)}, "Input argument 2 must be of type double."
%!           "win32", "",                     {[0 1 1 2], 1}, "Input 1 must be strictly ascending."
%!           "macos", "",                     {[0 1 1 2], 1}, "Input 1 must be strictly ascending."};
%! for i = 1:rows (builds)
%!   [build, id, inputs, message] = builds{i, :};
%!   previous = cd (fullfile (here, build));
%!   unwind_protect
%!     clear nearestNodeLookup;
%!     assert (which ("nearestNodeLookup"), fullfile (here, build, "nearestNodeLookup.mex"));
%!     [p, d] = nearestNodeLookup ([0 1 2 3], [0.4 0.5 2.9]);
%!     assert (p, [1 1 4]);
%!     assert (d, [0.4 0.5 abs(2.9 - 3)]);
%!     err = [];
%!     try
%!       p = nearestNodeLookup (inputs{:});
%!     catch err
%!     end
%!     assert (! isempty (err), ["build " build ": no error"]);
%!     assert ({err.identifier, err.message}, {id, ["nearestNodeLookup: " message]});
%!   unwind_protect_cleanup
%!     cd (previous);
%!     clear nearestNodeLookup;
%!   end_unwind_protect
%! end
