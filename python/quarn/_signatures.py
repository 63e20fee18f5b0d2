"""Signatures for the compiled functions, so that inspect.signature, help() and editors
show their parameters.

The compiled module's functions carry their signature only as the first line of their
docstring ("run(parameters: quarn._quarn.Parameters, forcing: object = None, *, ...)"),
built from the bindings' argument names. Here each public function and method is wrapped in
a thin Python function whose __signature__ is parsed from that line: one truth, the
bindings.
"""

import ast
import functools
import inspect

_EMPTY = inspect.Parameter.empty


def _annotation(node):
    return ast.unparse(node).replace("quarn._quarn.", "quarn.")


def _value(node):
    try:
        return ast.literal_eval(node)
    except ValueError:
        return ast.unparse(node)


def signature_of(doc):
    """The inspect.Signature of a pybind11 docstring's first line, or None when it has none
    (or several overloads)."""
    if not doc:
        return None
    first = doc.lstrip().splitlines()[0]
    try:
        tree = ast.parse("def " + first + ": pass")
    except SyntaxError:
        return None
    fn = tree.body[0]
    a = fn.args
    params = []

    def add(arg, kind, default=_EMPTY):
        annotation = _annotation(arg.annotation) if arg.annotation is not None else _EMPTY
        params.append(inspect.Parameter(arg.arg, kind, default=default, annotation=annotation))

    positional = a.posonlyargs + a.args
    defaults = [_EMPTY] * (len(positional) - len(a.defaults)) + [_value(d) for d in a.defaults]
    for k, arg in enumerate(positional):
        kind = (inspect.Parameter.POSITIONAL_ONLY if k < len(a.posonlyargs)
                else inspect.Parameter.POSITIONAL_OR_KEYWORD)
        add(arg, kind, defaults[k])
    if a.vararg is not None:
        add(a.vararg, inspect.Parameter.VAR_POSITIONAL)
    for arg, default in zip(a.kwonlyargs, a.kw_defaults):
        add(arg, inspect.Parameter.KEYWORD_ONLY, _EMPTY if default is None else _value(default))
    if a.kwarg is not None:
        add(a.kwarg, inspect.Parameter.VAR_KEYWORD)
    returns = _annotation(fn.returns) if fn.returns is not None else _EMPTY
    return inspect.Signature(params, return_annotation=returns)


def function(f):
    """f wrapped with its signature; f itself when its docstring has none."""
    sig = signature_of(f.__doc__)
    if sig is None:
        return f

    @functools.wraps(f)
    def wrapper(*args, **kwargs):
        return f(*args, **kwargs)

    wrapper.__signature__ = sig
    return wrapper


def methods(cls):
    """Wraps the public methods of a compiled class (not its dunder methods) in place."""
    for name, member in list(vars(cls).items()):
        if name.startswith("_") or type(member).__name__ != "instancemethod":
            continue
        setattr(cls, name, function(member.__func__))
    return cls


def constructor(cls, sig=None):
    """Gives the class the signature of its constructor (sig, or its __init__'s without self)."""
    if sig is None:
        init = sig = signature_of(getattr(cls.__init__, "__doc__", None))
        if init is None:
            return cls
        sig = init.replace(parameters=list(init.parameters.values())[1:],
                           return_annotation=inspect.Signature.empty)
    cls.__signature__ = sig
    return cls
