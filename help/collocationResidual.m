%   D = collocationResidual(X, F, h) returns the defect of every state over
%   every interval of a time grid:
%     D(i, k) = (X(i, k+1) - X(i, k)) - (F(i, k+1) + F(i, k)) * h(k)
%   [D, S] = collocationResidual(X, F, h) also returns the derivative sums
%     S(i, k) = F(i, k+1) + F(i, k),  which is minus dD(i, k)/dh(k).
%   Every operation is rounded on its own, in the order written (no fused
%   multiply-add).
%
%   Inputs
%     X   states: real double n-by-N array, state i at time step k.
%     F   state derivatives: real double n-by-N array.
%     h   step sizes: real double array of any shape with N-1 elements,
%         taken in element order; h(k) is the length of interval k.
%   Outputs
%     D   defects: n-by-(N-1) real double array.
%     S   derivative sums: n-by-(N-1), made only when asked for.
%
%   Errors, in checking order
%     @FAILURE_ID kArgumentCount@
%       @FAILURE kArgumentCount@
%         not exactly three inputs.
%     @FAILURE_ID kDerivativeRows@
%       @FAILURE kDerivativeRows@
%         rows of F differ from rows of X.
%       @FAILURE kDerivativeColumns@
%         columns of F differ from columns of X.
%       @FAILURE kStepCount@
%         columns of X differ from numel(h) + 1 (so N = 0 always fails).
%       @FAILURE kNotElementData[0]@
%         (or input 2, 3 by name) a cell, struct, function handle or object.
%       @FAILURE kShortData[0]@
%         (or input 2, 3 by name) an input of class single, integer or
%         logical, or sparse.
%       @FAILURE kUnavailable[0]@
%         (or input 2, 3 by name) data the host could not produce.
%     @FAILURE_ID kOutOfMemory[0]@
%       @FAILURE kOutOfMemory[0]@
%       @FAILURE kOutOfMemory[1]@
%
%   Pitfalls
%     The step size multiplies the whole sum F(k) + F(k+1), with no factor
%     1/2: for the trapezoidal rule X(k+1) - X(k) = (t(k+1) - t(k))/2 *
%     (F(k) + F(k+1)) pass half the interval lengths, h = diff(t) / 2.
%     Complex inputs are read by their real parts. NaN and Inf propagate.
%
%   Example:
%     X = [0 1 3; 1 1 0];  F = [1 2 2; 0 -1 0.5];
%     [D, S] = collocationResidual(X, F, [0.5 0.25])
%     % D = [-0.5 1; 0.5 -0.875]; S = [3 4; -1 -0.5]
%
%   velmora kernels @PROJECT_VERSION@, BSD 3-Clause licence.
%
%   See also nearestNodeLookup.

%!test
%! [D, S] = collocationResidual ([0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5 0.25]);
%! assert (D, [-0.5 1; 0.5 -0.875]);
%! assert (S, [3 4; -1 -0.5]);
%!error <@FAILURE_PATTERN kStepCount@> collocationResidual ([0 1 3], [1 2 2], 0.5)
%!error id=@FAILURE_ID kStepCount@ collocationResidual ([0 1 3], [1 2 2], 0.5)
