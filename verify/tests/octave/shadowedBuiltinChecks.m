function shadowedBuiltinChecks()
  % Run in a child Octave with shadowing/ on the path: a user's builtin.m
  % that returns a global, whatever it is asked for. No plug-in may depend on
  % it: results, the global and the caller's variables stay right.
  if (isempty(strfind(which("builtin"), fullfile("shadowing", "builtin.m"))))
    error("velmoraTest:setup", "builtin is not shadowed: %s", which("builtin"));
  end
  global E;
  u = @uint32;
  g = [7 7 7 7];
  E = g;
  y = scatterIncrement([1 2 3 4], u(1));
  expectEqual(g, [7 7 7 7], "the variable the shadowing builtin hands out");
  expectEqual(E, [7 7 7 7], "the global the shadowing builtin hands out");
  expectEqual(y, [2 2 3 4], "scatterIncrement");
  E = 5;
  x = rand(1, 1e5);
  expectEqual(scatterIncrement(x, u(1)), [x(1) + 1, x(2:end)], "scatterIncrement, 10^5 elements");
  expectEqual(scatterSumScaled(x, u(2), 3, u(1), 2), [x(1), x(2) + 6, x(3:end)], "scatterSumScaled");
  [d, s] = collocationResidual([0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5 0.25]);
  expectEqual({d, s}, {[-0.5 1; 0.5 -0.875], [3 4; -1 -0.5]}, "collocationResidual");
  [p, q] = nearestNodeLookup([0 1 2 3], [0.4 0.5 2.9]);
  expectEqual({p, q}, {[1 1 4], [0.4 0.5 abs(2.9 - 3)]}, "nearestNodeLookup");
  expectEqual(pagePremultiply(eye(3), [1 2 3]), [1 2 3], "pagePremultiply");
  expectEqual(pageCongruence([2 1; 1 2], [1 0; 0 1]), [2 1; 1 2], "pageCongruence");
  expectEqual(E, 5, "the global after the calls");
end
