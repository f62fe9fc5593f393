%   Y = pagePremultiply(H, J) computes Y(p, j) = J(p) * H(p, j) for every
%   page p and every block j of that page, through the host's BLAS (dsymm).
%
%   Inputs
%     H   symmetric block stack: real double array of size (b*n)-by-n-by-P
%         (every dimension after the second counts toward the P pages; a
%         matrix is one page). Page p holds b symmetric n-by-n blocks
%         H(p, 0), ..., H(p, b-1) stacked in its rows. Only the lower
%         triangle of each block is read: the upper one (NaN included) has
%         no effect.
%     J   multiplier stack: real double array of size r-by-n-by-P, one
%         r-by-n matrix per page, used for every block of that page.
%   Output
%     Y   real double array of size (b*r)-by-n-by-P (always three
%         dimensions); block j of page p is rows j*r+1 ... j*r+r of page p.
%
%   Errors (identifier @FAILURE_ID kArgumentCount@), the first failing check
%     @FAILURE kArgumentCount@   not exactly one output and two inputs.
%     @FAILURE kType@           an input not of class double.
%     @FAILURE kComplexity@     a complex input.
%     @FAILURE kStorage@  a sparse input.
%     @FAILURE kDimensions@           H with no columns, rows of H not a
%         whole multiple of its columns, columns of J not equal to columns
%         of H, or a size beyond 64-bit BLAS integers.
%     @FAILURE kPageCount@           J has a different page count from H.
%     @FAILURE kUnavailable@  H or J holds data the host could not
%         produce.
%     @FAILURE kOutOfMemory@      out of memory for the result.
@FILL 72@%   In Octave the BLAS takes 32-bit integers: a block dimension (or any BLAS size) above 2147483647 fails with @FAILURE_ID octave_binding::kBlasNarrowing@, @FAILURE octave_binding::kBlasNarrowing dsymm N@, before anything is computed.
%
%   Pitfalls
%     Exactly one output: a call with nothing to assign (the result going
%     to ans at the prompt, or a statement such as pagePremultiply(H, J);)
%     asks for no output and fails with @FAILURE kArgumentCount@.
%     One multiplier per page: a single J is not reused for every page of
%     a stack; repeat it (repmat(J, 1, 1, P)) or the call fails with
%     @FAILURE kPageCount@.
%     Set OPENBLAS_NUM_THREADS=1 for small blocks: threads cost more than
%     they gain on blocks of a few rows.
%
%   Example:
%     H = cat(3, [1 9; 2 4], [2 0; 1 3]);   % two pages, one 2-by-2 block each
%     Y = pagePremultiply(H, cat(3, [1 1], [1 0]))
%     % Y(:, :, 1) = [3 6]; Y(:, :, 2) = [2 1]
%     % (the 9 above the diagonal is never read: block 1 is [1 2; 2 4])
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also pageCongruence.

%!assert (pagePremultiply ([1 9; 2 4], [1 1]), [3 6])
%!error <@FAILURE_PATTERN kPageCount@> Y = pagePremultiply (ones (6, 3, 4), ones (5, 3))
%!error id=@FAILURE_ID kPageCount@ Y = pagePremultiply (ones (6, 3, 4), ones (5, 3))
