function [r, c] = inPlaceOnConstant(call)
  % A constant written in function code, passed to an in-place plug-in: the
  % plug-in must not change it, for this call or a later one.
  c = [1 2 3];
  r = call(c);
end
