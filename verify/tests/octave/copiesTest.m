% The arrays the Octave binding makes: private copies of input 1 (the
% in-place members, and scatterSumScaled's copy) bit for bit, signalling NaN
% payloads included, in every shape from a scalar (held by Octave as a
% scalar value) to 10^5 elements; the caller's variable and its copies as
% they were; outputs of every shape all 0 where the kernel writes nothing.
u = @uint32;
bits = @(x) typecast(x(:), "uint64");
% Signalling NaNs with payloads (quieted by any arithmetic), a quiet NaN with
% a payload, -0, the smallest subnormal and infinities.
specials = typecast(uint32([1 hex2dec("7FF00000"), 0 hex2dec("7FF40000"), 291 hex2dec("FFF00000"), ...
                            5 hex2dec("7FF80000"), 0 hex2dec("80000000"), 1 0, 0 hex2dec("7FF00000"), ...
                            0 hex2dec("FFF00000")]), "double");
% The plug-ins that give back a private copy of input 1, each with a call
% that applies nothing to it (emptyUpdate, from the case tables), its own
% target x put in as input 1. Every member that updates a copy of input 1
% must have one.
plugins = pluginEntries();
for p = plugins([plugins.copiesInputOne] & cellfun(@isempty, {plugins.emptyUpdate}))
  error("velmoraTest:copy", "%s updates a copy of input 1, but none of its cases Octave can express applies no pair", p.name);
end
copies = plugins(! cellfun(@isempty, {plugins.emptyUpdate}));
if (isempty(copies))
  error("velmoraTest:copy", "no registered plug-in updates a copy of input 1");
end
shapes = {[1 1], [1 8], [8 1], [2 3 4], [1 1e5], [0 0], [3 0]};
for s = 1:numel(shapes)
  count = prod(shapes{s});
  x = reshape(specials(mod(0:count - 1, numel(specials)) + 1), shapes{s});
  kept = bits(x);
  shared = x;
  for c = 1:numel(copies)
    name = copies(c).name;
    inputs = copies(c).emptyUpdate;
    inputs{1} = x;
    what = sprintf("%s, %s target", name, mat2str(shapes{s}));
    y = feval(name, inputs{:});
    if (! strcmp(class(y), "double") || ! isequal(size(y), shapes{s}))
      error("velmoraTest:copy", "%s: got %s %s", what, class(y), mat2str(size(y)));
    end
    if (! isequal(bits(y), kept))
      error("velmoraTest:copy", "%s: the copy differs from the target in its bits", what);
    end
    if (! isequal(bits(x), kept) || ! isequal(bits(shared), kept))
      error("velmoraTest:copy", "%s: the caller's variable changed", what);
    end
    % The copy is the caller's own: updating it leaves x as it was.
    if (count > 0)
      y(1) = 0;
      if (! isequal(bits(x), kept))
        error("velmoraTest:copy", "%s: the copy shares the caller's data", what);
      end
    end
  end
end

%% A pair applied to a copy of every shape, the rest of the copy bit for bit.
for s = 1:numel(shapes)
  count = prod(shapes{s});
  if (count == 0)
    continue;
  end
  x = reshape(specials(mod(0:count - 1, numel(specials)) + 1), shapes{s});
  x(count) = 2;
  y = scatterIncrement(x, u(count));
  expectEqual(y(count), 3, sprintf("scatterIncrement, %s target: the element updated", mat2str(shapes{s})));
  if (! isequal(bits(y(1:count - 1)), bits(x(1:count - 1))))
    error("velmoraTest:copy", "scatterIncrement, %s target: an element not updated changed", mat2str(shapes{s}));
  end
end

%% Targets Octave holds in forms of their own, copied as their values.
targets = {
  "range",           1:6
  "diagonal matrix", eye(3)
  "scalar",          -0
  "column",          (1:4)'
};
for t = 1:rows(targets)
  [what, x] = targets{t, :};
  y = scatterDecrement(x, u(1));
  expected = full(double(x));
  expected(1) = expected(1) - 1;
  expectEqual(y, expected, [what " target"]);
  expectEqual(x, targets{t, 2}, [what " target, the caller's variable"]);
end

%% Outputs of every shape the plug-ins make, all 0 where nothing is written:
%% pages of zero blocks, and no pages; one time step (no intervals).
expectEqual(pageCongruence(zeros(4, 2, 3), zeros(2, 1, 3)), zeros(2, 1, 3), "pageCongruence, zero pages");
expectEqual(pagePremultiply(zeros(2, 2, 0), zeros(1, 2, 0)), zeros(1, 2, 0), "pagePremultiply, no pages");
[d, s] = collocationResidual([1; 2], [3; 4], zeros(1, 0));
expectEqual({d, s}, {zeros(2, 0), zeros(2, 0)}, "collocationResidual, one time step");
[p, q] = nearestNodeLookup(1, zeros(1, 0));
expectEqual({p, q}, {zeros(1, 0), zeros(1, 0)}, "nearestNodeLookup, empty grid 2");
