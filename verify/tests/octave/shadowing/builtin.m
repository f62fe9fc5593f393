function r = builtin(varargin)
  % A user's function that stands in for Octave's builtin: it returns a
  % global, whatever it is asked for.
  global E;
  r = E;
end
